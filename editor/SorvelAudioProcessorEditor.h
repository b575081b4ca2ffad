#pragma once

#include "processor/SorvelAudioProcessor.h"
#include "KorvaneSlider.h"
#include "ShadowKnobComponent.h"
#include "SwapClickComponent.h"

/**
    The plug-in's fixed 445 x 689 window: the front-panel picture with the two knobs, the
    make-up switch and the two faders, each bound to one of the processor's parameters.
*/
class SorvelAudioProcessorEditor  : public juce::AudioProcessorEditor
{
public:
    /** Builds the controls for the processor's parameters and sets the fixed size. */
    explicit SorvelAudioProcessorEditor (SorvelAudioProcessor& processorToEdit);
    ~SorvelAudioProcessorEditor() override;

    /** Draws the front-panel picture over the whole editor. */
    void paint (juce::Graphics& g) override;

    /** Places the five controls on their features of the panel. */
    void resized() override;

private:
    void createPushKnob();
    void createTextureKnob();
    void createAutoMakeupSwitch();
    void createDrywetSlider();
    void createOutputSlider();

    SorvelAudioProcessor& audioProcessor;
    std::unique_ptr<juce::Drawable> backgroundImage;
    std::unique_ptr<juce::Drawable> pushShadowImage;
    std::unique_ptr<juce::Drawable> pushKnobImage;
    std::unique_ptr<ShadowKnobComponent> pushKnob;
    std::unique_ptr<juce::Drawable> textureKnobImage;
    std::unique_ptr<juce::Drawable> textureShadowImage;
    std::unique_ptr<ShadowKnobComponent> textureKnob;
    std::unique_ptr<juce::Drawable> autoMakeupKnobImage;
    std::unique_ptr<SwapClickComponent> autoMakeupSwitch;
    std::unique_ptr<KorvaneSlider> drywetSlider;
    std::unique_ptr<KorvaneSlider> outputSlider;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SorvelAudioProcessorEditor)
};
