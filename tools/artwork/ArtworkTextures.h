#pragma once

#include <juce_graphics/juce_graphics.h>

/** Pixel-level textures and small drawing helpers shared by the pictures. */
namespace artwork
{
    /** Fills an area with horizontally brushed metal of the given colour. */
    void fillBrushedMetal (juce::Image& image, juce::Rectangle<int> area, juce::Colour base,
                           float strength, juce::Random& random);

    /** Fills a disc with spun (concentric) metal; angularLight adds the two bright wedges
        that a fixed light makes on spun metal (0 for a cap that turns). */
    void fillSpunMetal (juce::Image& image, juce::Point<float> centre, float radius, juce::Colour base,
                        float strength, float angularLight, juce::Random& random);

    /** Light, thin, tapering scratches over an area. */
    void drawScratches (juce::Graphics& g, juce::Rectangle<float> area, int count, float maxLength,
                        juce::Random& random);

    /** A soft shadow of a path, as a real object lit from above casts it. */
    void drawSoftShadow (juce::Graphics& g, const juce::Path& path, juce::Colour colour, int radius,
                         juce::Point<int> offset);

    /** Stroke a path as an engraved line: a dark groove with a light lower lip. */
    void engrave (juce::Graphics& g, const juce::Path& path, float width, float depth);

    /** Text that looks printed on the panel: light ink with a hint of shadow under it. */
    void drawPrintedText (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                          juce::Rectangle<float> area, juce::Colour ink,
                          juce::Justification justification = juce::Justification::centred);

    /** Sets the alpha of every pixel outside a disc to zero (anti-aliased at the edge). */
    void clearOutsideDisc (juce::Image& image, juce::Point<float> centre, float radius);

    /** Makes every pixel of the image fully opaque. */
    void makeOpaque (juce::Image& image);
}
