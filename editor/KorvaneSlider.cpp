/*
 * Joins a level bar, painted here, with a thumb child that handles its own drags. Both show the
 * same parameter: a change made elsewhere reaches the bar through this attachment and the thumb
 * through its own. A release on the track only writes the parameter, and those callbacks then
 * update the picture.
 */
#include "KorvaneSlider.h"
#include "NearestPixel.h"

#include "BinaryData.h"

KorvaneSlider::KorvaneSlider (juce::RangedAudioParameter* parameterToUse)
    : parameter (parameterToUse),
      attachment (*parameterToUse, [this] (float value) { onParameterChanged (value); }, nullptr)
{
    thumbDrawable = juce::Drawable::createFromImageData (RyxAssets::fader_thumb_png,
                                                         (size_t) RyxAssets::fader_thumb_pngSize);
    jassert (thumbDrawable != nullptr);

    thumb = std::make_unique<SliderValueSetterComponent> (parameter);
    thumb->thumbDrawable = thumbDrawable.get();
    addAndMakeVisible (*thumb);
}

// Members go in reverse order of declaration: the callback stops before the thumb it asks is gone,
// and the thumb goes before the picture it borrows.
KorvaneSlider::~KorvaneSlider() = default;

void KorvaneSlider::updateGeometry()
{
    cachedWidth = (float) getWidth();
    cachedHeight = (float) getHeight();

    gradient = juce::ColourGradient (edgeColour, 0.0f, cachedHeight * 0.5f,
                                     edgeColour, cachedWidth, cachedHeight * 0.5f,
                                     false);
    // Added after the assignment, which replaces all earlier colour stops.
    gradient.addColour (0.5, centreColour);
}

void KorvaneSlider::mouseUp (const juce::MouseEvent& event)
{
    const auto thumbHeight = thumb->getHeight();
    const auto travel = getHeight() - thumbHeight;

    // Without travel no position stands for a value.
    if (travel <= 0)
        return;

    // With height 500 and a 100-pixel thumb, travel is 400: a release at y = 250 gives top 200 and
    // value 0.5. Positions past either end clamp to 1 or 0.
    const auto offset = (float) ((double) event.y - thumbHeight * 0.5);
    const auto top = juce::jmin ((float) travel, juce::jmax (0.0f, offset));

    parameter->setValueNotifyingHost (1.0f - top / (float) travel);
}

void KorvaneSlider::paint (juce::Graphics& g)
{
    updateGeometry();

    const auto value = parameter->getValue();
    // The bar's foot stays at 0.945 of the height; at value 1 its top reaches 0.035.
    const auto barHeight = 0.91f * cachedHeight * value;

    g.setGradientFill (gradient);
    g.fillRoundedRectangle (0.35f * cachedWidth,
                            0.945f * cachedHeight - barHeight,
                            0.24f * cachedWidth,
                            barHeight,
                            5.0f);
}

void KorvaneSlider::resized()
{
    updateGeometry();

    // The thumb keeps the picture's proportions at the fader's full width.
    const auto thumbHeight = (float) thumbDrawable->getHeight() * cachedWidth / (float) thumbDrawable->getWidth();
    const auto value = parameter->getValue();

    thumb->setBounds (0,
                      nearestPixel ((cachedHeight - thumbHeight) * (1.0f - value)),
                      (int) cachedWidth,
                      (int) thumbHeight);
}

void KorvaneSlider::onParameterChanged (float)
{
    // While the thumb is dragged it repaints the fader itself at every step.
    if (! thumb->isDragging())
        repaint();
}
