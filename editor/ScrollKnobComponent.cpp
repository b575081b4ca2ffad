#include "ScrollKnobComponent.h"

namespace
{
    constexpr float coarseSensitivity = 0.0625f;
    constexpr float fineSensitivity = 0.00025f;
}

ScrollKnobComponent::ScrollKnobComponent (juce::Drawable* knobDrawableToUse,
                                          juce::RangedAudioParameter* parameterToUse,
                                          float doubleClickValueToUse,
                                          float sweepDegrees)
    : knobDrawable (knobDrawableToUse),
      parameter (parameterToUse),
      attachment (*parameterToUse, [this] (float value) { onParameterChanged (value); }, nullptr)
{
    doubleClickValue = doubleClickValueToUse;
    sensitivity = coarseSensitivity;

    // A knob needs a turning range; without one it stands as drawn and a drag writes nothing.
    jassert (sweepDegrees > 0.0f);
    sweep = sweepDegrees / 180.0f * juce::MathConstants<float>::pi;
    startAngle = hasSweep() ? -(sweep / 2.0f) : 0.0f;

    angleFromParameter();
    updateRotation();
}

ScrollKnobComponent::~ScrollKnobComponent()
{
    // The host expects every begun gesture to end, also when the editor closes mid-drag.
    for (; openGestures > 0; --openGestures)
        attachment.endGesture();
}

bool ScrollKnobComponent::hasSweep() const noexcept
{
    return sweep > 0.0f;
}

void ScrollKnobComponent::mouseDown (const juce::MouseEvent& event)
{
    attachment.beginGesture();
    ++openGestures;
    lastMouseY = (float) event.y;

    // The held button comes from JUCE's shared state, not from the event.
    const auto buttons = juce::ModifierKeys::currentModifiers;

    if (buttons.isRightButtonDown())
        sensitivity = fineSensitivity;
    else if (buttons.isLeftButtonDown())
        sensitivity = coarseSensitivity;

    if (event.getNumberOfClicks() == 2)
    {
        if (hasSweep())
        {
            angle = sweep * doubleClickValue;
            parameter->setValueNotifyingHost (angle / sweep);
        }
        else
        {
            parameter->setValueNotifyingHost (doubleClickValue);
        }

        updateRotation();
    }
}

void ScrollKnobComponent::mouseDrag (const juce::MouseEvent& event)
{
    const auto y = (float) event.y;

    if (y < lastMouseY)
        applyDragDelta (std::abs (y - lastMouseY) * sensitivity);
    else if (y > lastMouseY)
        applyDragDelta (-(std::abs (y - lastMouseY) * sensitivity));

    lastMouseY = y;
}

void ScrollKnobComponent::mouseUp (const juce::MouseEvent&)
{
    // Each pointer source (mouse, pen, finger) presses and releases on its own; the count
    // keeps every release ending one press's gesture, and never one more.
    if (openGestures > 0)
    {
        --openGestures;
        attachment.endGesture();
    }
}

void ScrollKnobComponent::paint (juce::Graphics& g)
{
    knobDrawable->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::fillDestination, 1.0f);
}

void ScrollKnobComponent::resized()
{
}

void ScrollKnobComponent::updateRotation()
{
    const auto t = startAngle + angle;
    const auto pivotX = (float) knobDrawable->getWidth() / 2.0f;
    const auto pivotY = (float) knobDrawable->getHeight() / 2.0f;

    knobDrawable->setTransform (juce::AffineTransform::rotation (t, pivotX, pivotY));
    repaint();
}

void ScrollKnobComponent::applyDragDelta (float delta)
{
    if (! hasSweep())
        return;

    angle += delta;

    if (angle < 0.0f)
        angle = 0.0f;
    else if (angle > sweep)
        angle = sweep;

    // Written also when the clamp held the angle, so a drag past an end re-sends 0 or 1.
    parameter->setValueNotifyingHost (angle / sweep);
    updateRotation();
}

void ScrollKnobComponent::angleFromParameter()
{
    angle = hasSweep() ? parameter->getValue() * sweep : 0.0f;
}

void ScrollKnobComponent::onParameterChanged (float)
{
    angleFromParameter();
    updateRotation();
}
