#pragma once

#include "ScrollKnobComponent.h"

/** Holds the turning knob, laid out as a square as wide as the holder. */
class CaptionedScrollCnob  : public juce::Component
{
public:
    /** Creates the knob from exactly these arguments (see ScrollKnobComponent). */
    CaptionedScrollCnob (juce::Drawable* knobDrawable,
                         juce::RangedAudioParameter* parameter,
                         float doubleClickValue,
                         float sweepDegrees);
    ~CaptionedScrollCnob() override;

    /** Draws nothing: the knob paints itself. */
    void paint (juce::Graphics& g) override;
    /** Places the knob in a w by w square at the top-left corner. */
    void resized() override;

private:
    std::unique_ptr<ScrollKnobComponent> scrollKnob;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CaptionedScrollCnob)
};

/** A fixed overlay picture (shading and rim) drawn over the knob; it takes no mouse events. */
class KnobShadow  : public juce::Component
{
public:
    /** Borrows the overlay picture, which must outlive the overlay. */
    explicit KnobShadow (juce::Drawable* drawable);
    ~KnobShadow() override;

    /** Draws the picture over the whole overlay, keeping its proportions. */
    void paint (juce::Graphics& g) override;
    /** Does nothing. */
    void resized() override;

private:
    juce::Drawable* drawable = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnobShadow)
};

/**
    One rotary knob as the editor places it: the turning knob at the bottom and a fixed,
    click-through lighting overlay above it, both as large as the assembly.
*/
class ShadowKnobComponent  : public juce::Component
{
public:
    /** The overlay picture, then the knob's own arguments (see ScrollKnobComponent). */
    ShadowKnobComponent (juce::Drawable* shadowDrawable,
                         juce::Drawable* knobDrawable,
                         juce::RangedAudioParameter* parameter,
                         float doubleClickValue,
                         float sweepDegrees);
    ~ShadowKnobComponent() override;

    /** Draws nothing: the knob and the overlay paint themselves. */
    void paint (juce::Graphics& g) override;
    /** Gives the knob holder and the overlay the whole area. */
    void resized() override;

private:
    void createKnob (juce::Drawable* knobDrawable,
                     juce::RangedAudioParameter* parameter,
                     float doubleClickValue,
                     float sweepDegrees);

    std::unique_ptr<CaptionedScrollCnob> knob;
    std::unique_ptr<KnobShadow> shadow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShadowKnobComponent)
};
