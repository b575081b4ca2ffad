#include "SliderValueSetterComponent.h"
#include "NearestPixel.h"

SliderValueSetterComponent::SliderValueSetterComponent (juce::RangedAudioParameter* parameterToUse)
    : parameter (parameterToUse),
      attachment (*parameterToUse, [this] (float value) { onParameterChanged (value); }, nullptr)
{
    setBufferedToImage (true);
}

SliderValueSetterComponent::~SliderValueSetterComponent()
{
    // The host expects every begun gesture to end, also when the editor closes mid-drag.
    for (; heldPresses > 0; --heldPresses)
        attachment.endGesture();
}

int SliderValueSetterComponent::getTravel() const
{
    return getParentHeight() - getHeight();
}

int SliderValueSetterComponent::topForFraction (float fraction) const
{
    // Without travel the thumb rests at the top instead of leaving its parent upwards.
    const auto travel = juce::jmax (0, getTravel());
    return nearestPixel ((float) travel * fraction);
}

void SliderValueSetterComponent::onParameterChanged (float)
{
    if (isDragging())
    {
        doubleClicked = false;
        return;
    }

    if (doubleClicked)
    {
        doubleClicked = false;
        return;
    }

    const auto value = parameter->getValue();
    setBounds (getX(), topForFraction (1.0f - value), getWidth(), getHeight());
}

void SliderValueSetterComponent::mouseDown (const juce::MouseEvent& event)
{
    ++heldPresses;
    attachment.beginGesture();
    lastMouseY = (float) event.getScreenY();

    // The unchanged value, once more, so that the host sees the gesture carry a value.
    parameter->setValueNotifyingHost (parameter->getValue());
}

void SliderValueSetterComponent::mouseDrag (const juce::MouseEvent& event)
{
    // Screen coordinates: the thumb moving under the mouse must not change the measure.
    const auto screenY = (float) event.getScreenY();
    const auto dy = screenY - lastMouseY;
    lastMouseY = screenY;

    const auto travel = getTravel();

    // No travel, no value to take from a position: the thumb stays and nothing is written.
    if (travel <= 0)
        return;

    auto top = juce::jmax (0.0f, (float) getY() + dy);

    if ((float) getHeight() + top > (float) getParentHeight())
        top = (float) travel;

    parameter->setValueNotifyingHost (1.0f - top / (float) travel);
    setBounds (getX(), nearestPixel (top), getWidth(), getHeight());

    if (auto* parent = getParentComponent())
        parent->repaint();
}

void SliderValueSetterComponent::mouseUp (const juce::MouseEvent&)
{
    // Each pointer source (mouse, pen, finger) presses and releases on its own; the count
    // keeps every release ending one press's gesture, and never one more.
    if (heldPresses > 0)
    {
        attachment.endGesture();
        --heldPresses;
    }
}

void SliderValueSetterComponent::mouseDoubleClick (const juce::MouseEvent&)
{
    doubleClicked = true;
    parameter->setValueNotifyingHost (doubleClickValue);
    setBounds (getX(), topForFraction (doubleClickValue), getWidth(), getHeight());
}

void SliderValueSetterComponent::paint (juce::Graphics& g)
{
    thumbDrawable->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit, 1.0f);
}

void SliderValueSetterComponent::resized()
{
    attachment.sendInitialUpdate();
}
