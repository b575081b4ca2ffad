/*
 * Builds the plug-in window from decoded pictures and five controls, each tied to a processor
 * parameter by its index in the list. The constructor creates the controls first and sets the size
 * last, which runs the layout once over all of them. From then on the controls talk to their
 * parameters directly, and the editor only paints the panel behind them.
 */
#include "SorvelAudioProcessorEditor.h"

#include <BinaryData.h>

namespace
{
    // Gives null for data that is no readable picture. The background and the knobs use their
    // pictures without a null test, so those assets must decode.
    std::unique_ptr<juce::Drawable> decode (const char* data, int size)
    {
        return juce::Drawable::createFromImageData (data, (size_t) size);
    }

    // The knobs share their settings: a double click sends either to the bottom of its range.
    constexpr float knobDoubleClickValue = 0.0f;
    // Half lies on each side of upright: value 0 stands at -137.5 degrees, 0.5 at 0 and 1 at
    // +137.5.
    constexpr float knobSweepDegrees = 275.0f;
}

SorvelAudioProcessorEditor::SorvelAudioProcessorEditor (SorvelAudioProcessor& processorToEdit)
    : juce::AudioProcessorEditor (processorToEdit),
      audioProcessor (processorToEdit)
{
    backgroundImage = decode (RyxAssets::background_png, RyxAssets::background_pngSize);

    createPushKnob();
    createTextureKnob();
    createAutoMakeupSwitch();
    createDrywetSlider();
    createOutputSlider();

    // Last, so that the one layout runs when every control exists.
    setSize (445, 689);
}

// The pictures are declared before the controls that borrow them, so the controls are destroyed
// first.
SorvelAudioProcessorEditor::~SorvelAudioProcessorEditor() = default;

void SorvelAudioProcessorEditor::createPushKnob()
{
    pushKnobImage = decode (RyxAssets::gain_knob_cap_png, RyxAssets::gain_knob_cap_pngSize);
    pushShadowImage = decode (RyxAssets::gain_knob_shadow_png, RyxAssets::gain_knob_shadow_pngSize);
    // The overlay picture comes before the cap. Both have the same type, so swapped arguments
    // would still compile and the shading would turn instead of the cap.
    pushKnob = std::make_unique<ShadowKnobComponent> (pushShadowImage.get(), pushKnobImage.get(),
                                                      audioProcessor.getParameterList()[0],
                                                      knobDoubleClickValue, knobSweepDegrees);
    addAndMakeVisible (*pushKnob);
}

void SorvelAudioProcessorEditor::createTextureKnob()
{
    textureShadowImage = decode (RyxAssets::texture_knob_shadow_png, RyxAssets::texture_knob_shadow_pngSize);
    textureKnobImage = decode (RyxAssets::texture_knob_cap_png, RyxAssets::texture_knob_cap_pngSize);
    textureKnob = std::make_unique<ShadowKnobComponent> (textureShadowImage.get(), textureKnobImage.get(),
                                                         audioProcessor.getParameterList()[1],
                                                         knobDoubleClickValue, knobSweepDegrees);
    addAndMakeVisible (*textureKnob);
}

void SorvelAudioProcessorEditor::createAutoMakeupSwitch()
{
    autoMakeupKnobImage = decode (RyxAssets::switch_knob_png, RyxAssets::switch_knob_pngSize);
    autoMakeupSwitch = std::make_unique<SwapClickComponent> (audioProcessor.getParameterList()[4]);
    // Handed over before the switch is shown, because the setter does not repaint and the switch
    // draws nothing without a picture.
    autoMakeupSwitch->setKnobDrawable (autoMakeupKnobImage.get());
    addAndMakeVisible (*autoMakeupSwitch);
}

void SorvelAudioProcessorEditor::createDrywetSlider()
{
    // The fader decodes its own thumb picture, so the editor keeps none for it.
    drywetSlider = std::make_unique<KorvaneSlider> (audioProcessor.getParameterList()[2]);
    addAndMakeVisible (*drywetSlider);
}

void SorvelAudioProcessorEditor::createOutputSlider()
{
    outputSlider = std::make_unique<KorvaneSlider> (audioProcessor.getParameterList()[3]);
    addAndMakeVisible (*outputSlider);
}

void SorvelAudioProcessorEditor::paint (juce::Graphics& g)
{
    // The picture is opaque and covers the editor: nothing is filled under it.
    backgroundImage->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::fillDestination, 1.0f);
}

void SorvelAudioProcessorEditor::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();
    const auto w = (float) width;
    const auto h = (float) height;

    // Both sides come from the width, which keeps the knobs square: 0.215 of 445 is 95.675, cut to
    // 95. The two share one x and so stand in a column.
    const auto knobSide = (int) (0.215f * w);
    pushKnob->setBounds ((int) (0.395f * w), (int) (0.213f * h), knobSide, knobSide);
    textureKnob->setBounds ((int) (0.395f * w), (int) (0.499f * h), knobSide, knobSide);

    // The switch's size is taken in double precision from the integer size, then narrowed.
    const auto switchWidth = (float) (0.4 * width);
    const auto switchHeight = (float) (0.115 * height);
    // At 445 x 689 the switch is 178 x 79 and centred: (445 - 178) / 2 = 133.5, cut to x = 133.
    autoMakeupSwitch->setBounds ((int) ((w - switchWidth) * 0.5f), (int) (0.748f * h),
                                 (int) switchWidth, (int) switchHeight);

    const auto faderWidth = (int) (0.0859f * w);
    const auto faderHeight = (int) (0.72f * h);
    // The faders share top and size, here 38 x 496 at y = 110, and differ only in x: 50 and 363.
    drywetSlider->setBounds ((int) (0.1124f * w), (int) (0.16f * h), faderWidth, faderHeight);
    outputSlider->setBounds ((int) (0.816f * w), (int) (0.16f * h), faderWidth, faderHeight);
}
