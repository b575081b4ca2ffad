/*
 * Stacks a still picture over a turning knob. The assembly passes its size to both layers, and the
 * holder in between keeps the knob square. Mouse events fall through the overlay to the knob,
 * which alone deals with the parameter. The pictures are only borrowed at every level, so their
 * owner must keep them alive longer than the assembly.
 */
#include "ShadowKnobComponent.h"

CaptionedScrollCnob::CaptionedScrollCnob (juce::Drawable* knobDrawable,
                                          juce::RangedAudioParameter* parameter,
                                          float doubleClickValue,
                                          float sweepDegrees)
    : scrollKnob (std::make_unique<ScrollKnobComponent> (knobDrawable, parameter, doubleClickValue, sweepDegrees))
{
    addAndMakeVisible (*scrollKnob);
}

CaptionedScrollCnob::~CaptionedScrollCnob() = default;

void CaptionedScrollCnob::paint (juce::Graphics&)
{
}

void CaptionedScrollCnob::resized()
{
    // The height is ignored: a 95 x 120 holder leaves 25 rows free below the knob, and a 120 x 95
    // one cuts off its lowest 25.
    scrollKnob->setBounds (0, 0, getWidth(), getWidth());
}

//==============================================================================
KnobShadow::KnobShadow (juce::Drawable* drawableToUse)
    : drawable (drawableToUse)
{
}

KnobShadow::~KnobShadow() = default;

void KnobShadow::paint (juce::Graphics& g)
{
    // Scales by the larger of the two ratios, so a picture of other proportions loses its surplus
    // at the edges instead of leaving gaps.
    drawable->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::fillDestination, 1.0f);
}

void KnobShadow::resized()
{
}

//==============================================================================
ShadowKnobComponent::ShadowKnobComponent (juce::Drawable* shadowDrawable,
                                          juce::Drawable* knobDrawable,
                                          juce::RangedAudioParameter* parameter,
                                          float doubleClickValue,
                                          float sweepDegrees)
{
    // The knob goes first because children added later lie in front; the reverse order would hide
    // the overlay behind it.
    createKnob (knobDrawable, parameter, doubleClickValue, sweepDegrees);

    shadow = std::make_unique<KnobShadow> (shadowDrawable);
    addAndMakeVisible (*shadow);

    // The overlay lies above the knob, so JUCE's hit test must pass over it.
    shadow->setInterceptsMouseClicks (false, false);
}

ShadowKnobComponent::~ShadowKnobComponent() = default;

void ShadowKnobComponent::createKnob (juce::Drawable* knobDrawable,
                                      juce::RangedAudioParameter* parameter,
                                      float doubleClickValue,
                                      float sweepDegrees)
{
    knob = std::make_unique<CaptionedScrollCnob> (knobDrawable, parameter, doubleClickValue, sweepDegrees);
    addAndMakeVisible (*knob);
}

void ShadowKnobComponent::paint (juce::Graphics&)
{
}

void ShadowKnobComponent::resized()
{
    // Both children exist by now, as the constructor sets no size and so triggers no layout.
    knob->setBounds (0, 0, getWidth(), getHeight());
    shadow->setBounds (0, 0, getWidth(), getHeight());
}
