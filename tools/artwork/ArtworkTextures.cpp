/*
 * Builds metal textures straight into pixels and draws the finer marks, such as scratches,
 * shadows, engraving and print, through a Graphics context. The two metal fills share one recipe:
 * smoothNoise gives slow variation, per-pixel grain is added, and setOpaquePixel writes the sum as
 * a brightness offset from a base colour. Randomness comes from the caller's generator, which each
 * call advances, so the number and order of calls affect whatever is drawn later from the same
 * generator. The fills replace what was in the image, so they belong before any drawing on top.
 */
#include "ArtworkTextures.h"

#include <cmath>
#include <vector>

namespace artwork
{
namespace
{
    /** A smooth random curve along one axis: random values at random spacing, eased in between. */
    std::vector<float> smoothNoise (int length, int minSpacing, int maxSpacing, juce::Random& random)
    {
        // Results lie between -1 and 1. minSpacing must be at least 1, or the loop could stop
        // advancing, and maxSpacing must not be below minSpacing.
        std::vector<float> values ((size_t) length);
        int start = 0;
        float from = random.nextFloat() * 2.0f - 1.0f;

        while (start < length)
        {
            auto spacing = minSpacing + random.nextInt (maxSpacing - minSpacing + 1);
            auto to = random.nextFloat() * 2.0f - 1.0f;

            for (int i = 0; i < spacing && start + i < length; ++i)
            {
                auto t = (float) i / (float) spacing;
                // Smoothstep has zero slope at both ends, so neighbouring segments join without a
                // kink. With from = 0, to = 1 and spacing 4, the samples are 0, 0.156, 0.5 and
                // 0.844, and the next segment starts at 1.
                auto eased = t * t * (3.0f - 2.0f * t);
                values[(size_t) (start + i)] = from + (to - from) * eased;
            }

            start += spacing;
            from = to;
        }

        return values;
    }

    // Rounds first and then limits, so a bright base plus a large offset, say 250 + 12, becomes
    // 255 instead of wrapping round to 6.
    juce::uint8 clampChannel (float v)
    {
        return (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (v));
    }

    // The same offset goes to all three channels, which changes brightness while leaving the tint
    // nearly alone. The pixel is overwritten with full alpha, not blended.
    void setOpaquePixel (juce::Image::BitmapData& data, int x, int y, juce::Colour base, float offset)
    {
        data.setPixelColour (x, y, juce::Colour (clampChannel ((float) base.getRed() + offset),
                                                 clampChannel ((float) base.getGreen() + offset),
                                                 clampChannel ((float) base.getBlue() + offset)));
    }
}

void fillBrushedMetal (juce::Image& image, juce::Rectangle<int> area, juce::Colour base,
                       float strength, juce::Random& random)
{
    area = area.getIntersection (image.getBounds());
    auto w = area.getWidth();
    auto h = area.getHeight();
    std::vector<float> field ((size_t) (w * h));

    // Each row is one brush stroke: a level of its own, slow streaks along it and fine grain.
    for (int y = 0; y < h; ++y)
    {
        // A row's level stays within 3.5 of zero, its streaks within 8 and the grain within 2.5,
        // so at strength 1 a pixel moves at most 14 steps from the base colour.
        auto rowLevel = (random.nextFloat() - 0.5f) * 7.0f;
        auto streakDepth = 2.0f + random.nextFloat() * 6.0f;
        auto streaks = smoothNoise (w, 12, 160, random);

        for (int x = 0; x < w; ++x)
            field[(size_t) (y * w + x)] = rowLevel + streaks[(size_t) x] * streakDepth
                                          + (random.nextFloat() - 0.5f) * 5.0f;
    }

    // Neighbouring strokes blend a little, as the brush is wider than one pixel.
    std::vector<float> blended (field);
    // Reads from field and writes to blended, so a row is not mixed with neighbours that were
    // already blended. The weights 0.6 + 0.2 + 0.2 add up to 1 and keep the mean level. The first
    // and last rows lack a neighbour and stay as they are.
    for (int y = 1; y < h - 1; ++y)
        for (int x = 0; x < w; ++x)
        {
            auto i = (size_t) (y * w + x);
            blended[i] = 0.6f * field[i] + 0.2f * (field[i - (size_t) w] + field[i + (size_t) w]);
        }

    // This view covers only the clipped area, so its coordinates start at 0, matching the indices
    // of blended.
    juce::Image::BitmapData data (image, area.getX(), area.getY(), w, h, juce::Image::BitmapData::readWrite);

    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            setOpaquePixel (data, x, y, base, blended[(size_t) (y * w + x)] * strength);
}

void fillSpunMetal (juce::Image& image, juce::Point<float> centre, float radius, juce::Colour base,
                    float strength, float angularLight, juce::Random& random)
{
    // One brightness per quarter pixel of radius: the lathe's grooves.
    auto ringCount = (int) std::ceil (radius * 4.0f) + 2;
    auto rings = smoothNoise (ringCount, 1, 6, random);
    auto slowRings = smoothNoise (ringCount, 20, 80, random);

    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    auto bounds = juce::Rectangle<float> (centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f)
                      .getSmallestIntegerContainer()
                      .getIntersection (image.getBounds());

    for (int y = bounds.getY(); y < bounds.getBottom(); ++y)
        for (int x = bounds.getX(); x < bounds.getRight(); ++x)
        {
            auto dx = (float) x + 0.5f - centre.x;
            auto dy = (float) y + 0.5f - centre.y;
            auto r = std::sqrt (dx * dx + dy * dy);

            // Pixels up to one beyond the radius are filled too, so that there is metal under an
            // edge softened later, as clearOutsideDisc does.
            if (r > radius + 1.0f)
                continue;

            // Four rings per pixel: r = 10.3 reads entry 41. The limit covers the extra pixel
            // outside the disc, where r * 4 can pass the end of the table.
            auto ring = (size_t) juce::jlimit (0, ringCount - 1, (int) (r * 4.0f));
            auto offset = (rings[ring] * 5.0f + slowRings[ring] * 4.0f + (random.nextFloat() - 0.5f) * 3.0f) * strength;

            if (angularLight != 0.0f)
            {
                // Spun metal lit from the upper left shines in two opposite wedges.
                auto angle = std::atan2 (dy, dx);
                // With y pointing down, the peaks are at -45 and 135 degrees, upper right and
                // lower left. The sixth power narrows them.
                auto wedge = std::pow (std::abs (std::cos (angle + juce::MathConstants<float>::pi * 0.25f)), 6.0f);
                // The sixth power of a cosine averages about 0.31 over a turn, so subtracting 0.3
                // brightens the wedges and darkens the rest with little change overall. The light
                // fades in over the first 12 pixels, because near the centre the angle jumps from
                // one pixel to the next.
                offset += angularLight * (wedge - 0.3f) * juce::jmin (1.0f, r / 12.0f);
            }

            setOpaquePixel (data, x, y, base, offset);
        }
}

void drawScratches (juce::Graphics& g, juce::Rectangle<float> area, int count, float maxLength,
                    juce::Random& random)
{
    for (int i = 0; i < count; ++i)
    {
        juce::Point<float> start (area.getX() + random.nextFloat() * area.getWidth(),
                                  area.getY() + random.nextFloat() * area.getHeight());

        // Most scratches are short; a few long faint ones cross the panel.
        auto longOne = random.nextInt (12) == 0;
        // With maxLength 70, long scratches run from 105 to 280 pixels and short ones from about 6
        // to 76. Multiplying two random numbers favours the short end.
        auto length = longOne ? maxLength * (1.5f + random.nextFloat() * 2.5f)
                              : maxLength * (0.08f + random.nextFloat() * random.nextFloat());
        auto angle = random.nextFloat() * juce::MathConstants<float>::twoPi;
        // The control point lies at most an eighth of the length off the straight line, which bows
        // the curve by at most a sixteenth: 5 pixels on an 80 pixel scratch.
        auto bend = (random.nextFloat() - 0.5f) * length * 0.25f;

        juce::Point<float> end (start.x + std::cos (angle) * length, start.y + std::sin (angle) * length);
        juce::Point<float> normal (-std::sin (angle), std::cos (angle));
        auto control = (start + end) * 0.5f + normal * bend;

        juce::Path scratch;
        scratch.startNewSubPath (start);
        scratch.quadraticTo (control, end);

        auto strength = (longOne ? 0.05f : 0.08f) + random.nextFloat() * (longOne ? 0.05f : 0.14f);
        auto width = 0.6f + random.nextFloat() * 0.7f;

        // A scratch fades in and out along its length; its far wall is in shadow.
        for (int side = 0; side < 2; ++side)
        {
            auto colour = side == 0 ? juce::Colours::black.withAlpha (strength * 0.8f)
                                    : juce::Colours::white.withAlpha (strength);
            auto shift = side == 0 ? normal * 0.9f : juce::Point<float>();

            // The transform given to strokePath moves the path but not the gradient, so the
            // gradient's ends carry the shift themselves.
            juce::ColourGradient fade (colour.withAlpha (0.0f), start + shift, colour.withAlpha (0.0f), end + shift, false);
            fade.addColour (0.25 + random.nextFloat() * 0.3, colour);
            g.setGradientFill (fade);
            g.strokePath (scratch, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                          juce::AffineTransform::translation (shift));
        }
    }
}

// Paints the shadow alone. Callers fill the path afterwards, or the blur would lie on top of the
// object.
void drawSoftShadow (juce::Graphics& g, const juce::Path& path, juce::Colour colour, int radius,
                     juce::Point<int> offset)
{
    juce::DropShadow (colour, radius, offset).drawForPath (g, path);
}

// The light copy goes first and 0.6 of the width lower. The dark stroke then covers most of it and
// leaves a lit rim below, 3 pixels for a width of 5.
void engrave (juce::Graphics& g, const juce::Path& path, float width, float depth)
{
    juce::PathStrokeType stroke (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    g.setColour (juce::Colours::white.withAlpha (0.22f * depth));
    g.strokePath (path, stroke, juce::AffineTransform::translation (0.0f, width * 0.6f));
    g.setColour (juce::Colours::black.withAlpha (0.7f * depth));
    g.strokePath (path, stroke);
}

void drawPrintedText (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                      juce::Rectangle<float> area, juce::Colour ink, juce::Justification justification)
{
    juce::GlyphArrangement glyphs;
    // One line at a minimum scale of 1 means that text is not squeezed to fit; if it is wider than
    // the area, it is cut short with an ellipsis.
    glyphs.addFittedText (font, text, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                          justification, 1, 1.0f);
    juce::Path outline;
    glyphs.createPath (outline);

    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.fillPath (outline, juce::AffineTransform::translation (0.0f, 1.5f));
    g.setColour (ink);
    g.fillPath (outline);
}

void clearOutsideDisc (juce::Image& image, juce::Point<float> centre, float radius)
{
    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            auto r = juce::Point<float> ((float) x + 0.5f, (float) y + 0.5f).getDistanceFrom (centre);
            // Distances are taken from pixel centres. For radius 93, alpha is untouched up to
            // 92.5, halved at 93 and zero from 93.5 outwards. Multiplying keeps any transparency
            // already inside the edge.
            auto coverage = juce::jlimit (0.0f, 1.0f, radius + 0.5f - r);

            if (coverage < 1.0f)
                data.setPixelColour (x, y, data.getPixelColour (x, y).withMultipliedAlpha (coverage));
        }
}

// Replaces alpha without blending, so a half-transparent pixel keeps its colour at full strength
// instead of being mixed with a backdrop.
void makeOpaque (juce::Image& image)
{
    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            data.setPixelColour (x, y, data.getPixelColour (x, y).withAlpha ((juce::uint8) 255));
}
}
