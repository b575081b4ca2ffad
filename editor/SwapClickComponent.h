#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/**
    A two-position switch: its knob picture sits at the left end when the bound parameter is
    off and at the right end when it is on. A click toggles it; a horizontal drag of more than
    4 pixels sets it on (to the right) or off (to the left). It never opens a change gesture.
*/
class SwapClickComponent  : public juce::Component
{
public:
    /** Binds the switch to a parameter, which must outlive it. */
    explicit SwapClickComponent (juce::RangedAudioParameter* parameter);
    ~SwapClickComponent() override;

    /** Borrows the knob picture, which must outlive the switch; null draws nothing. */
    void setKnobDrawable (juce::Drawable* drawable);

    /** Starts a press: no drag yet, no travel. */
    void mouseDown (const juce::MouseEvent& event) override;
    /** Writes on or off at every 5 pixels of net horizontal travel. */
    void mouseDrag (const juce::MouseEvent& event) override;
    /** Toggles, unless the press already wrote by dragging. */
    void mouseUp (const juce::MouseEvent& event) override;
    /** Draws the knob picture in a square at the end that the state names. */
    void paint (juce::Graphics& g) override;
    /** Does nothing. */
    void resized() override;

private:
    static bool isOn (float normalisedValue);
    void write (bool on);
    void onParameterChanged (float value);

    juce::RangedAudioParameter* parameter = nullptr;
    std::unique_ptr<juce::ParameterAttachment> attachment;
    std::atomic<bool> state { false };
    bool dragged = false;
    int lastX = 0;
    int accumulatedDx = 0;
    juce::Drawable* knobDrawable = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SwapClickComponent)
};
