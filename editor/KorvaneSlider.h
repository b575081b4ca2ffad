#pragma once

#include "SliderValueSetterComponent.h"

/**
    A vertical fader: a level bar with a horizontal colour gradient whose height follows the
    bound parameter's normalised value, and a draggable thumb above it. Releasing a click on
    the track outside the thumb centres the thumb on that point.
*/
class KorvaneSlider  : public juce::Component
{
public:
    /** Binds the fader to a parameter, which must outlive it; the first resize lays it out. */
    explicit KorvaneSlider (juce::RangedAudioParameter* parameter);
    ~KorvaneSlider() override;

    /** Takes over the current size and rebuilds the bar's gradient for it. */
    void updateGeometry();

    /** A release on the track writes the value that puts the thumb's centre there. */
    void mouseUp (const juce::MouseEvent& event) override;
    /** Draws the level bar. */
    void paint (juce::Graphics& g) override;
    /** Sizes the thumb to the fader's width and places it at the parameter's value. */
    void resized() override;

private:
    void onParameterChanged (float value);

    juce::Colour centreColour { 0xff6bf6ce };
    juce::Colour edgeColour { 0xff58cba9 };
    std::unique_ptr<juce::Drawable> thumbDrawable;
    std::unique_ptr<SliderValueSetterComponent> thumb;
    juce::ColourGradient gradient;
    float cachedWidth = 0.0f;
    float cachedHeight = 0.0f;
    juce::RangedAudioParameter* parameter = nullptr;
    juce::ParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvaneSlider)
};
