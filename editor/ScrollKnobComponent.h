#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/**
    A rotary knob drawn from one picture, the knob's cap, turned in proportion to the
    bound parameter's normalised value.

    A vertical drag turns it (upwards is clockwise); the right mouse button chooses a fine
    sensitivity at the press. A double click writes a fixed value. Every press is one change
    gesture. The knob follows the parameter when it changes from anywhere else.
*/
class ScrollKnobComponent  : public juce::Component
{
public:
    /** Binds the knob to a parameter; the picture and the parameter are borrowed and must
        outlive the knob. doubleClickValue is normalised; sweepDegrees is the turning range. */
    ScrollKnobComponent (juce::Drawable* knobDrawable,
                         juce::RangedAudioParameter* parameter,
                         float doubleClickValue,
                         float sweepDegrees);

    /** Ends every change gesture that a held press left open. */
    ~ScrollKnobComponent() override;

    /** Begins a change gesture, picks the sensitivity from the held button, handles a double click. */
    void mouseDown (const juce::MouseEvent& event) override;
    /** Turns vertical movement into a change of angle. */
    void mouseDrag (const juce::MouseEvent& event) override;
    /** Ends the change gesture. */
    void mouseUp (const juce::MouseEvent& event) override;
    /** Draws the turned picture over the whole knob. */
    void paint (juce::Graphics& g) override;
    /** Does nothing: the picture is fitted to the bounds at every paint. */
    void resized() override;

private:
    bool hasSweep() const noexcept;
    void updateRotation();
    void applyDragDelta (float delta);
    void angleFromParameter();
    void onParameterChanged (float value);

    float sensitivity = 0.0625f;
    float angle = 0.0f;
    float sweep = 0.0f;
    float startAngle = 0.0f;
    float doubleClickValue = 0.0f;
    float lastMouseY = 0.0f;
    juce::Drawable* knobDrawable = nullptr;
    juce::RangedAudioParameter* parameter = nullptr;
    int openGestures = 0;   // one per press: a mouse and a pen can hold the knob together
    juce::ParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScrollKnobComponent)
};
