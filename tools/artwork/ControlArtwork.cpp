/*
 * Paints the artwork for two rotary knobs, a switch button and a fader thumb, and gathers it with
 * the background into named images. Each drawing function starts from a fully transparent bitmap,
 * lays down metal, shades it with gradients and strokes, and then limits it to its outline. A knob
 * is split into two images of equal size and centre: a cap that can turn and an overlay holding
 * the shading that must stay still. Random generators are local and seeded with constants, so no
 * picture here depends on the order of drawing.
 */
#include "Artwork.h"
#include "ArtworkGeometry.h"
#include "ArtworkTextures.h"

#include <cmath>

namespace artwork
{
namespace
{
    namespace geo = geometry;

    // Builds the circle from its bounding square, whose side is twice the radius: a radius of 84
    // gives a square 168 wide about the centre.
    juce::Path disc (juce::Point<float> centre, float radius)
    {
        juce::Path p;
        p.addEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre));
        return p;
    }

    /** The sheen that a light from the upper left makes on spun metal: two soft, opposite
        wedges, the upper one brighter. It stays put while the cap turns under it. */
    void addSpunSheen (juce::Image& image, juce::Point<float> centre, float radius, float strength)
    {
        juce::Image sheen (juce::Image::ARGB, image.getWidth(), image.getHeight(), true);

        {
            // Held in its own scope so that pixel access to the layer ends before the layer is
            // drawn onto the image.
            juce::Image::BitmapData data (sheen, juce::Image::BitmapData::writeOnly);

            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                {
                    // The half pixel measures from the middle of the pixel, which keeps the
                    // pattern symmetrical about the centre.
                    auto dx = (float) x + 0.5f - centre.x;
                    auto dy = (float) y + 0.5f - centre.y;
                    // Distance as a fraction of the radius: 0 at the centre, 1 at the rim.
                    auto r = std::sqrt (dx * dx + dy * dy) / radius;

                    // Past the rim the sine below would turn negative and give no valid alpha;
                    // skipped pixels keep the transparency the layer was created with.
                    if (r > 1.0f)
                        continue;

                    auto angle = std::atan2 (dy, dx) + juce::MathConstants<float>::pi * 0.25f;
                    // The tenth power narrows the wedges: 45 degrees off the axis the cosine is
                    // 0.707, and the wedge has dropped to about 0.03.
                    auto wedge = std::pow (std::abs (std::cos (angle)), 10.0f);
                    auto upper = std::cos (angle) < 0.0f ? 1.0f : 0.4f;
                    // The radial factor vanishes at both centre and rim and peaks at about 0.58
                    // near r = 0.65, so a strength of 0.16 never exceeds an alpha of about 0.09.
                    auto alpha = strength * wedge * upper * std::sin (r * juce::MathConstants<float>::pi) * r;
                    data.setPixelColour (x, y, juce::Colours::white.withAlpha (alpha));
                }
        }

        juce::Graphics g (image);
        g.drawImageAt (sheen, 0, 0);
    }

    /** The emblem engraved at the cap's centre: a sine wave bent flat at its peaks, in a ring. */
    juce::Path capEmblem (juce::Point<float> centre)
    {
        juce::Path emblem;
        emblem.addEllipse (juce::Rectangle<float> (52.0f, 52.0f).withCentre (centre));

        // The loop includes both ends, so 48 steps make 49 points and the wave reaches its full
        // width.
        constexpr int points = 48;
        for (int i = 0; i <= points; ++i)
        {
            auto t = (float) i / (float) points;
            auto phase = t * juce::MathConstants<float>::twoPi;
            // Dividing by tanh (2.2) brings the flattened peaks back to exactly 1. At 30 degrees
            // the sine is 0.5 but the result is about 0.82, which gives the steep flanks and broad
            // tops.
            auto y = std::tanh (2.2f * std::sin (phase)) / std::tanh (2.2f);
            // The wave spans 16 either side of the centre and 10 up and down, well inside the ring
            // of radius 26. The minus sign makes positive values rise, since y grows downwards.
            juce::Point<float> p (centre.x - 16.0f + 32.0f * t, centre.y - 10.0f * y);

            if (i == 0)
                emblem.startNewSubPath (p);
            else
                emblem.lineTo (p);
        }

        return emblem;
    }
}

juce::Image drawKnobCap (bool light)
{
    // A constant seed repeats the same random sequence on each run, and the two finishes get
    // different ones.
    juce::Random random (light ? 0x52595803 : 0x52595802);
    juce::Image image (juce::Image::ARGB, geo::capSize, geo::capSize, true);
    juce::Point<float> centre ((float) geo::capSize * 0.5f, (float) geo::capSize * 0.5f);

    auto base = light ? juce::Colour (0xffaeb1b5) : juce::Colour (0xff3b3d41);
    // The metal goes one pixel beyond the cap's radius, so the final cut at that radius passes
    // through filled pixels.
    fillSpunMetal (image, centre, geo::capRadius + 1.0f, base, light ? 1.1f : 0.8f, 0.0f, random);

    {
        juce::Graphics g (image);

        // The chamfer round the edge: it turns with the cap, so it is shaded evenly all round.
        juce::ColourGradient chamfer (juce::Colours::transparentBlack, centre.x, centre.y,
                                      juce::Colours::black.withAlpha (light ? 0.5f : 0.6f),
                                      centre.x + geo::capRadius, centre.y, true);
        // Keeps the inner 94 percent of the radius clear; without this stop the darkening would
        // spread from the centre.
        chamfer.addColour (0.94, juce::Colours::transparentBlack);
        g.setGradientFill (chamfer);
        g.fillPath (disc (centre, geo::capRadius));

        // The thin ring near the edge, and the emblem.
        auto depth = light ? 0.8f : 1.0f;
        engrave (g, disc (centre, 84.0f), 1.3f, depth);
        engrave (g, capEmblem (centre), 3.0f, depth);

        // The pointer: a filled groove from the emblem towards the edge, straight up.
        juce::Path pointer;
        // Runs from 80 to 40 above the centre, which leaves it between the thin ring at 84 and the
        // emblem's ring at 26.
        pointer.addRoundedRectangle (centre.x - 3.5f, centre.y - 80.0f, 7.0f, 40.0f, 3.5f);
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        // The dark copy sits one pixel higher and must be painted first; the pointer then covers
        // all but a sliver along its top, which reads as the groove's shaded edge.
        g.fillPath (pointer, juce::AffineTransform::translation (0.0f, -1.0f));
        g.setColour (light ? juce::Colour (0xff1c1d1f) : juce::Colour (0xfff2f3f5));
        g.fillPath (pointer);
    }

    clearOutsideDisc (image, centre, geo::capRadius);
    return image;
}

// Draws only translucent shading on a clear image, matching the cap in size and centre so that it
// can lie over the cap without turning.
juce::Image drawKnobShadow (bool light)
{
    juce::Image image (juce::Image::ARGB, geo::capSize, geo::capSize, true);
    juce::Point<float> centre ((float) geo::capSize * 0.5f, (float) geo::capSize * 0.5f);
    auto r = geo::capRadius;
    auto face = disc (centre, r);

    {
        juce::Graphics g (image);

        // Pale and nearly clear where the light falls, dark and dense where it does not.
        auto top    = (light ? juce::Colour (0xffe8eaee) : juce::Colour (0xffb8bcc2)).withAlpha (light ? 0.16f : 0.12f);
        auto bottom = (light ? juce::Colour (0xff2a2c30) : juce::Colour (0xff000000)).withAlpha (light ? 0.42f : 0.55f);
        juce::ColourGradient fall (top, centre.x, centre.y - r, bottom, centre.x, centre.y + r, false);
        // Holds the darkening back in the upper half: at 45 percent of the way down only 35
        // percent of the change has happened, an alpha of about 0.25 for the light finish.
        fall.addColour (0.45, top.interpolatedWith (bottom, 0.35f));
        g.setGradientFill (fall);
        g.fillPath (face);

        // The face is slightly domed: its edge turns away from the light.
        juce::ColourGradient dome (juce::Colours::transparentBlack, centre.x, centre.y - r * 0.25f,
                                   juce::Colours::black.withAlpha (0.28f), centre.x, centre.y + r * 1.05f, true);
        // The gradient's centre is a quarter radius high and its reach is 1.3 radii, so this stop
        // lies 0.91 radii out. The top edge, 0.75 away, stays clear, while the bottom edge, 1.25
        // away, gets an alpha of about 0.24.
        dome.addColour (0.7, juce::Colours::transparentBlack);
        g.setGradientFill (dome);
        g.fillPath (face);

        // The thin bright ring of the rim catching the light, strongest at the top.
        juce::ColourGradient rim (juce::Colours::white.withAlpha (0.75f), centre.x, centre.y - r,
                                  juce::Colours::white.withAlpha (0.15f), centre.x, centre.y + r, false);
        g.setGradientFill (rim);
        // The stroke covers 2.9 to 1.5 pixels inside the edge, so the final cut does not touch it.
        g.strokePath (disc (centre, r - 2.2f), juce::PathStrokeType (1.4f));
    }

    addSpunSheen (image, centre, r, light ? 0.16f : 0.11f);
    clearOutsideDisc (image, centre, r);
    return image;
}

juce::Image drawSwitchKnob()
{
    juce::Random random (0x52595804);
    juce::Image image (juce::Image::ARGB, geo::switchWidth, geo::switchHeight, true);
    auto centre = geo::switchButtonCentre;
    auto r = geo::switchButtonRadius;

    // The button has its own layer because its surroundings are cleared later; on the shared image
    // that would take the shadow away too.
    juce::Image button (juce::Image::ARGB, geo::switchWidth, geo::switchHeight, true);
    fillSpunMetal (button, centre, r, juce::Colour (0xffb4b7bb), 1.3f, 34.0f, random);

    {
        juce::Graphics g (button);
        auto face = disc (centre, r);

        juce::ColourGradient light (juce::Colours::white.withAlpha (0.22f), centre.x, centre.y - r,
                                    juce::Colours::black.withAlpha (0.38f), centre.x, centre.y + r, false);
        g.setGradientFill (light);
        g.fillPath (face);

        // A bevelled rim: lit along the top, in shadow at the bottom.
        juce::ColourGradient bevel (juce::Colours::white.withAlpha (0.8f), centre.x, centre.y - r,
                                    juce::Colours::black.withAlpha (0.7f), centre.x, centre.y + r, false);
        g.setGradientFill (bevel);
        g.strokePath (disc (centre, r - 2.5f), juce::PathStrokeType (3.0f));
        g.setColour (juce::Colours::black.withAlpha (0.75f));
        // This dark outline ends exactly at the radius and overlaps the bevel's outer edge by 0.2
        // pixels, leaving no gap between them.
        g.strokePath (disc (centre, r - 0.6f), juce::PathStrokeType (1.2f));

        // A shallow dimple at the centre, for the finger.
        juce::ColourGradient dimple (juce::Colours::black.withAlpha (0.3f), centre.x, centre.y - 14.0f,
                                     juce::Colours::white.withAlpha (0.3f), centre.x, centre.y + 14.0f, false);
        g.setGradientFill (dimple);
        g.fillPath (disc (centre, 14.0f));
        g.setColour (juce::Colours::black.withAlpha (0.25f));
        g.strokePath (disc (centre, 14.0f), juce::PathStrokeType (1.0f));
    }

    clearOutsideDisc (button, centre, r);

    juce::Graphics g (image);
    // The shadow goes down first so that the button covers the part beneath it.
    drawSoftShadow (g, disc (centre, r), juce::Colours::black.withAlpha (0.8f), 18, { 0, 10 });
    g.drawImageAt (button, 0, 0);
    return image;
}

juce::Image drawFaderThumb()
{
    juce::Random random (0x52595805);
    juce::Image image (juce::Image::ARGB, geo::thumbWidth, geo::thumbHeight, true);
    juce::Rectangle<float> body (14.0f, 6.0f, 57.0f, 102.0f);
    auto corner = 24.0f;

    juce::Path pill;
    pill.addRoundedRectangle (body, corner);

    juce::Image metal (juce::Image::ARGB, geo::thumbWidth, geo::thumbHeight, true);
    // Fills the whole bounding rectangle; the rounded shape comes from the clip at the end.
    fillBrushedMetal (metal, body.getSmallestIntegerContainer(), juce::Colour (0xffb9bcc0), 1.6f, random);

    {
        juce::Graphics g (metal);
        juce::ColourGradient light (juce::Colours::white.withAlpha (0.3f), 0.0f, body.getY(),
                                    juce::Colours::black.withAlpha (0.4f), 0.0f, body.getBottom(), false);
        // Clear at mid-height, so the highlight fades out before the shade begins and the metal
        // there keeps its own colour.
        light.addColour (0.5, juce::Colours::transparentWhite);
        g.setGradientFill (light);
        g.fillRect (body);

        // Grip ridges above and below the centre line.
        auto middle = body.getCentreY();
        for (int i = 1; i <= 4; ++i)
            for (auto side : { -1.0f, 1.0f })
            {
                juce::Path ridge;
                // With the middle at 57, the ridges lie 15, 24, 33 and 42 away, the first pair at
                // 42 and 72.
                auto y = middle + side * (6.0f + 9.0f * (float) i);
                // The outermost pair is shorter, 29 wide instead of 39, because it lies where the
                // rounded ends narrow the body.
                auto inset = i == 4 ? 14.0f : 9.0f;
                ridge.startNewSubPath (body.getX() + inset, y);
                ridge.lineTo (body.getRight() - inset, y);
                engrave (g, ridge, 2.0f, 0.9f);
            }

        // The centre line that reads against the scale.
        g.setColour (juce::Colour (0xff141517));
        g.fillRect (body.getX(), middle - 3.0f, body.getWidth(), 6.0f);
        g.setColour (juce::Colour (0xfff4f5f7));
        // Covers the middle 2 pixels of the 6-pixel dark band, leaving 2 dark pixels on each side
        // for contrast.
        g.fillRect (body.getX(), middle - 1.0f, body.getWidth(), 2.0f);

        // The rim: lit at the top, dark at the bottom.
        juce::ColourGradient rim (juce::Colours::white.withAlpha (0.8f), 0.0f, body.getY(),
                                  juce::Colours::black.withAlpha (0.6f), 0.0f, body.getBottom(), false);
        g.setGradientFill (rim);
        juce::Path inner;
        // Shrinking the corner by the same 1.5 as the body keeps the two curves concentric and the
        // rim evenly spaced.
        inner.addRoundedRectangle (body.reduced (1.5f), corner - 1.5f);
        g.strokePath (inner, juce::PathStrokeType (2.0f));
        g.setColour (juce::Colours::black.withAlpha (0.7f));
        // Half of this stroke falls outside the outline and is removed by the clip below.
        g.strokePath (pill, juce::PathStrokeType (1.0f));
    }

    juce::Graphics g (image);
    drawSoftShadow (g, pill, juce::Colours::black.withAlpha (0.8f), 10, { 0, 6 });
    g.saveState();
    // Set only after the shadow is drawn, since the shadow has to show beyond the outline; it also
    // trims the metal's square corners.
    g.reduceClipRegion (pill);
    g.drawImageAt (metal, 0, 0);
    g.restoreState();
    return image;
}

std::vector<Picture> drawAll (const Fonts& fonts)
{
    // Each cap and its overlay take the same flag, so their shading matches: dark for gain, light
    // for texture.
    return {
        { "background.png",          drawBackground (fonts) },
        { "gain_knob_cap.png",       drawKnobCap (false) },
        { "gain_knob_shadow.png",    drawKnobShadow (false) },
        { "texture_knob_cap.png",    drawKnobCap (true) },
        { "texture_knob_shadow.png", drawKnobShadow (true) },
        { "switch_knob.png",         drawSwitchKnob() },
        { "fader_thumb.png",         drawFaderThumb() },
    };
}
}
