#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/**
    The draggable thumb of a vertical fader. Its top edge shows the bound parameter's
    normalised value (1 at the top of the parent, 0 with its bottom edge at the parent's
    bottom). A drag writes the value inside a change gesture; a double click writes 0.5.
*/
class SliderValueSetterComponent  : public juce::Component
{
public:
    /** Binds the thumb to a parameter, which must outlive it; the first resize places it. */
    explicit SliderValueSetterComponent (juce::RangedAudioParameter* parameter);

    /** Ends every change gesture that a held press left open. */
    ~SliderValueSetterComponent() override;

    /** True from a press until its release, while any pointer holds the thumb. */
    bool isDragging() const noexcept   { return heldPresses > 0; }

    /** Begins a change gesture and re-sends the current value inside it. */
    void mouseDown (const juce::MouseEvent& event) override;
    /** Moves the thumb by the vertical mouse movement and writes the matching value. */
    void mouseDrag (const juce::MouseEvent& event) override;
    /** Ends the change gesture. */
    void mouseUp (const juce::MouseEvent& event) override;
    /** Writes the middle value and centres the thumb in its travel. */
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    /** Stretches the picture over the whole thumb. */
    void paint (juce::Graphics& g) override;
    /** Places the thumb again from the parameter's value. */
    void resized() override;

    /** The thumb picture, owned by the fader, which assigns it before showing the thumb. */
    juce::Drawable* thumbDrawable = nullptr;

private:
    int getTravel() const;
    int topForFraction (float fraction) const;
    void onParameterChanged (float value);

    float lastMouseY = 0.0f;
    float doubleClickValue = 0.5f;
    int heldPresses = 0;    // one per press: a mouse and a pen can hold the thumb together
    bool doubleClicked = false;
    juce::RangedAudioParameter* parameter = nullptr;
    juce::ParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderValueSetterComponent)
};
