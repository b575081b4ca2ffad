/*
 * Works as a two-position switch that can be clicked or dragged sideways. Mouse handlers only
 * write the parameter; the attachment's callback then updates the shown state, so changes from the
 * host take the same path.
 */
#include "SwapClickComponent.h"

namespace
{
    constexpr int dragThreshold = 4;
}

SwapClickComponent::SwapClickComponent (juce::RangedAudioParameter* parameterToUse)
    : parameter (parameterToUse)
{
    // Read here because creating the attachment does not call back with the current value.
    state = isOn (parameter->getValue());
    attachment = std::make_unique<juce::ParameterAttachment> (
        *parameter, [this] (float value) { onParameterChanged (value); }, nullptr);
}

SwapClickComponent::~SwapClickComponent()
{
    // Stop listening before anything that the callback touches goes away.
    attachment.reset();
}

bool SwapClickComponent::isOn (float normalisedValue)
{
    // Halves round up: 0.5 counts as on, 0.49 as off.
    return std::round (normalisedValue) != 0.0f;
}

void SwapClickComponent::setKnobDrawable (juce::Drawable* drawable)
{
    knobDrawable = drawable;
}

void SwapClickComponent::write (bool on)
{
    // The attachment's callback, run within this call, moves the knob.
    parameter->setValueNotifyingHost (on ? 1.0f : 0.0f);
}

void SwapClickComponent::mouseDown (const juce::MouseEvent& event)
{
    dragged = false;
    accumulatedDx = 0;
    lastX = event.x;
}

void SwapClickComponent::mouseDrag (const juce::MouseEvent& event)
{
    // Steps add up across events: two moves of +3 make 6, which passes the threshold and writes
    // on. Clearing the sum lets the same press switch back after 5 pixels leftwards.
    accumulatedDx += event.x - lastX;

    if (accumulatedDx > dragThreshold)
    {
        write (true);
        dragged = true;
        accumulatedDx = 0;
    }
    else if (accumulatedDx < -dragThreshold)
    {
        write (false);
        dragged = true;
        accumulatedDx = 0;
    }

    lastX = event.x;
}

void SwapClickComponent::mouseUp (const juce::MouseEvent&)
{
    // A press that moved too little to write still counts as a click.
    if (! dragged)
        write (! state);
}

void SwapClickComponent::paint (juce::Graphics& g)
{
    if (knobDrawable == nullptr)
        return;

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // The knob is a square of the switch's height: at 178 x 79, on puts it at x = 99.
    const auto x = state ? w - h : 0.0f;

    knobDrawable->drawWithin (g, { x, 0.0f, h, h }, juce::RectanglePlacement::stretchToFit, 1.0f);
}

void SwapClickComponent::resized()
{
}

void SwapClickComponent::onParameterChanged (float)
{
    // The callback's argument is in the parameter's own range, so the normalised value is read
    // instead.
    state = isOn (parameter->getValue());
    repaint();
}
