/*
 * Paints the panel that lies behind the moving controls, from the back layer to the front: brushed
 * metal, lighting, wear, edges and screws, then slots, scales and knob bodies, and the lettering
 * last. Control positions come from the shared geometry, partly as editor rectangles mapped into
 * picture pixels, so scales and ticks follow the controls. The metal, the scratches and the screw
 * angles draw in turn on one seeded generator, so changing an earlier step's use of it changes the
 * later ones. The light comes from above throughout: raised parts are bright at the top, recesses
 * at the bottom.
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

    const juce::Colour panelColour  { 0xff2c2e32 };
    const juce::Colour inkColour    { 0xffc9ccd1 };
    const juce::Colour accentColour { 0xff6bf6ce };
    const juce::Colour slotColour   { 0xff0b0c0d };

    // Strips and grooves both use these two heights, in picture pixels, so a groove runs exactly
    // along a strip's edge. The top strip is 150 pixels high and the bottom one 1379 - 1282 = 97.
    constexpr float topStripBottom    = 150.0f;
    constexpr float bottomStripTop    = 1282.0f;
    constexpr float screwInset        = 46.0f;

    // JUCE takes extra kerning as a fraction of the font height, so 0.06 at height 31 adds nearly
    // 2 pixels after each letter and scales along with the text.
    juce::Font labelFont (const Fonts& fonts, float height, float kerning)
    {
        return juce::Font (fonts.bold).withHeight (height).withExtraKerningFactor (kerning);
    }

    void drawLighting (juce::Graphics& g, juce::Rectangle<float> panel)
    {
        // Light falls from above: the upper part is a little brighter, the corners darker.
        juce::ColourGradient fromAbove (juce::Colours::white.withAlpha (0.07f), 0.0f, 0.0f,
                                        juce::Colours::black.withAlpha (0.12f), 0.0f, panel.getBottom(), false);
        // The light has faded out at 45 percent of the height, about y = 620. Below that the same
        // gradient turns to shade.
        fromAbove.addColour (0.45, juce::Colours::transparentWhite);
        g.setGradientFill (fromAbove);
        g.fillRect (panel);

        // A radial gradient whose second point sets the radius, here the distance to the bottom
        // left corner, about 940 pixels. As the centre is above the middle, the upper corners lie
        // at about three quarters of it and get alpha 0.24, against 0.32 at the lower ones.
        juce::ColourGradient vignette (juce::Colours::transparentBlack, panel.getCentreX(), panel.getCentreY() * 0.8f,
                                       juce::Colours::black.withAlpha (0.32f), 0.0f, panel.getBottom(), true);
        g.setGradientFill (vignette);
        g.fillRect (panel);
    }

    void drawPanelEdges (juce::Graphics& g, juce::Rectangle<float> panel)
    {
        // The lit top edge: a bright chamfer with a soft glow below it.
        juce::ColourGradient glow (juce::Colours::white.withAlpha (0.16f), 0.0f, 3.0f,
                                   juce::Colours::transparentWhite, 0.0f, 44.0f, false);
        g.setGradientFill (glow);
        // The glow reaches zero alpha exactly where this rectangle ends, at 44, so no step shows.
        // Changing one of the two needs the other changed as well.
        g.fillRect (panel.withHeight (44.0f));
        g.setColour (juce::Colours::white.withAlpha (0.6f));
        g.fillRect (panel.withHeight (2.0f));
        g.setColour (juce::Colours::white.withAlpha (0.28f));
        g.fillRect (panel.withY (2.0f).withHeight (1.0f));

        // The other edges fall away from the light.
        g.setColour (juce::Colours::white.withAlpha (0.10f));
        g.fillRect (panel.withWidth (2.0f));
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.fillRect (panel.withX (panel.getRight() - 2.0f).withWidth (2.0f));
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.fillRect (panel.withY (panel.getBottom() - 3.0f).withHeight (3.0f));
    }

    /** The name strips at the top and the bottom sit a shade darker than the control field. */
    void drawStrips (juce::Graphics& g, juce::Rectangle<float> panel)
    {
        g.setColour (juce::Colours::black.withAlpha (0.1f));
        g.fillRect (panel.withHeight (topStripBottom));
        g.fillRect (panel.withTop (bottomStripTop));
    }

    // Two dark rows with a light one beneath: for y = 150 the dark part covers 150 to 152 and the
    // lit lower edge 152 to 153.
    void drawGroove (juce::Graphics& g, float y, float left, float right)
    {
        g.setColour (juce::Colours::black.withAlpha (0.55f));
        g.fillRect (left, y, right - left, 2.0f);
        g.setColour (juce::Colours::white.withAlpha (0.09f));
        g.fillRect (left, y + 2.0f, right - left, 1.0f);
    }

    void drawScrew (juce::Graphics& g, juce::Point<float> centre, float slotAngle)
    {
        constexpr float headRadius = 15.0f;

        // The countersink the head sits in.
        juce::ColourGradient sink (juce::Colours::black.withAlpha (0.75f), centre.x, centre.y - 18.0f,
                                   juce::Colours::white.withAlpha (0.18f), centre.x, centre.y + 18.0f, false);
        g.setGradientFill (sink);
        g.fillEllipse (juce::Rectangle<float> (37.0f, 37.0f).withCentre (centre));

        juce::Path head;
        head.addEllipse (juce::Rectangle<float> (headRadius * 2.0f, headRadius * 2.0f).withCentre (centre));
        drawSoftShadow (g, head, juce::Colours::black.withAlpha (0.7f), 5, { 0, 2 });

        // A radial gradient with its centre up and to the left of the screw's, which puts the
        // highlight off centre.
        juce::ColourGradient dome (juce::Colour (0xffa9acb1), centre.x - 5.0f, centre.y - 7.0f,
                                   juce::Colour (0xff3a3c40), centre.x + 8.0f, centre.y + 13.0f, true);
        dome.addColour (0.45, juce::Colour (0xff74777c));
        g.setGradientFill (dome);
        g.fillPath (head);
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.strokePath (head, juce::PathStrokeType (1.0f));
        g.setColour (juce::Colours::white.withAlpha (0.25f));
        g.drawEllipse (juce::Rectangle<float> (headRadius * 2.0f - 3.0f, headRadius * 2.0f - 3.0f).withCentre (centre), 0.8f);

        // A cross-recess, turned the way the screw happened to stop.
        juce::Path cross;
        // Both bars are laid out around the origin, so the rotation turns them about the screw's
        // centre before the translation moves them into place.
        cross.addRoundedRectangle (-9.0f, -1.8f, 18.0f, 3.6f, 1.2f);
        cross.addRoundedRectangle (-1.8f, -9.0f, 3.6f, 18.0f, 1.2f);
        // With non-zero winding the square where the bars overlap stays filled; even-odd filling
        // would leave a hole there.
        cross.setUsingNonZeroWinding (true);
        auto place = juce::AffineTransform::rotation (slotAngle).translated (centre);

        g.setColour (juce::Colours::white.withAlpha (0.2f));
        // The extra pixel is applied after the rotation, so the light edge falls below the recess
        // at any slotAngle.
        g.fillPath (cross, place.translated (0.0f, 1.0f));
        g.setColour (juce::Colour (0xff151618));
        g.fillPath (cross, place);
    }

    void drawScrews (juce::Graphics& g, juce::Random& random)
    {
        auto right  = (float) geo::pictureWidth - screwInset;
        auto bottom = (float) geo::pictureHeight - screwInset;

        // The cross looks the same after each quarter turn, so a random half turn covers every
        // position it can show. Centres lie 46 pixels from both edges, which gives x = 46 or 845
        // and y = 46 or 1333.
        for (auto centre : { juce::Point<float> (screwInset, screwInset), juce::Point<float> (right, screwInset),
                             juce::Point<float> (screwInset, bottom), juce::Point<float> (right, bottom) })
            drawScrew (g, centre, random.nextFloat() * juce::MathConstants<float>::pi);
    }

    /** A slot milled into the panel: dark, with its upper wall in shadow and its lower lip lit. */
    void drawSlot (juce::Graphics& g, juce::Rectangle<float> slot)
    {
        // Half the shorter side gives fully round ends: a radius of 11 for the 22 pixel wide
        // tracks and 51 for the 102 pixel high switch slot.
        auto corner = juce::jmin (slot.getWidth(), slot.getHeight()) * 0.5f;

        juce::Path lip;
        lip.addRoundedRectangle (slot.expanded (3.0f), corner + 3.0f);
        juce::ColourGradient lipLight (juce::Colours::black.withAlpha (0.45f), 0.0f, slot.getY() - 3.0f,
                                       juce::Colours::white.withAlpha (0.16f), 0.0f, slot.getBottom() + 3.0f, false);
        g.setGradientFill (lipLight);
        g.fillPath (lip);

        juce::Path opening;
        opening.addRoundedRectangle (slot, corner);
        g.setColour (slotColour);
        g.fillPath (opening);

        // Inner shadow: the upper wall hides the floor near the top edge.
        g.saveState();
        // The clip keeps the shadow inside the opening. It has to be undone by restoreState, or
        // everything drawn later would be confined to this slot.
        g.reduceClipRegion (opening);
        juce::Path outside;
        // With even-odd filling this is a block with a hole the shape of the slot, so its shadow
        // falls inwards from the walls. The 30 pixel margin is well beyond the blur of 8 and the
        // offset of 4, which keeps the block's outer edge from showing in the slot.
        outside.addRectangle (slot.expanded (30.0f));
        outside.addRoundedRectangle (slot, corner);
        outside.setUsingNonZeroWinding (false);
        drawSoftShadow (g, outside, juce::Colours::black, 8, { 0, 4 });
        juce::ColourGradient floor (juce::Colours::white.withAlpha (0.03f), slot.getCentreX(), slot.getY(),
                                    juce::Colours::white.withAlpha (0.07f), slot.getCentreX(), slot.getBottom(), false);
        g.setGradientFill (floor);
        g.fillPath (opening);
        g.restoreState();
    }

    /** A printed scale beside a fader's slot, one mark per tenth of the travel of its bar. */
    void drawFaderScale (juce::Graphics& g, juce::Rectangle<int> fader, juce::Rectangle<float> track)
    {
        for (int i = 0; i <= 10; ++i)
        {
            auto value = (float) i / 10.0f;
            // Goes through the same bar formula and mapping as the controls. For a fader at y =
            // 110 with height 496, value 0 gives 578.72 in the editor and 1158.3 in the picture;
            // value 1 gives 127.36 and 254.9. Higher values therefore sit higher up.
            auto y = geo::toPicture (juce::Point<float> (0.0f, geo::barTopInEditor (fader, value))).y;
            auto major = i % 5 == 0;
            auto length = major ? 18.0f : 10.0f;
            auto thickness = major ? 3.0f : 2.0f;

            g.setColour (inkColour.withAlpha (major ? 0.85f : 0.55f));
            // Marks start 14 pixels from the slot on either side and grow outwards. For the track
            // at x = 125 to 147, a long mark covers 93 to 111 on the left and 161 to 179 on the
            // right.
            g.fillRoundedRectangle (track.getX() - 14.0f - length, y - thickness * 0.5f, length, thickness, 1.0f);
            g.fillRoundedRectangle (track.getRight() + 14.0f, y - thickness * 0.5f, length, thickness, 1.0f);
        }
    }

    /** Angle on screen (clockwise from straight up) of a knob at a normalised value. */
    float knobAngle (float value)
    {
        // A sweep of 275 degrees centred on straight up: value 0 gives -137.5 degrees, 0.5 gives 0
        // and 1 gives 137.5.
        auto sweep = juce::degreesToRadians (geo::sweepDegrees);
        return -sweep * 0.5f + sweep * value;
    }

    void drawKnobTicks (juce::Graphics& g, juce::Point<float> centre)
    {
        // Twenty steps make 21 ticks, 13.75 degrees apart. The even ones are long, one for each
        // tenth of the range, and both ends of the sweep get a long one.
        constexpr int steps = 20;

        for (int i = 0; i <= steps; ++i)
        {
            auto major = i % 2 == 0;
            auto angle = knobAngle ((float) i / (float) steps);
            auto inner = major ? 114.0f : 116.0f;
            auto outer = major ? 128.0f : 122.0f;

            juce::Path tick;
            // The tick is drawn pointing straight up from the origin, which is angle zero for
            // knobAngle, and then rotated and moved to the knob. It starts outside the collar's
            // radius of 108, so the body drawn later does not cover it.
            tick.startNewSubPath (0.0f, -inner);
            tick.lineTo (0.0f, -outer);
            auto place = juce::AffineTransform::rotation (angle).translated (centre);

            g.setColour (juce::Colours::black.withAlpha (0.5f));
            // The shadow's 1.5 pixels are added after the rotation, so it falls downwards for
            // every tick and not along the tick's own direction.
            g.strokePath (tick, juce::PathStrokeType (major ? 3.2f : 2.0f, juce::PathStrokeType::curved,
                                                      juce::PathStrokeType::rounded),
                          place.translated (0.0f, 1.5f));
            g.setColour (inkColour.withAlpha (major ? 0.95f : 0.6f));
            g.strokePath (tick, juce::PathStrokeType (major ? 3.2f : 2.0f, juce::PathStrokeType::curved,
                                                      juce::PathStrokeType::rounded),
                          place);
        }

        // The ends of the sweep get a dot each, so the range reads at a glance.
        for (auto value : { 0.0f, 1.0f })
        {
            auto angle = knobAngle (value);
            // Angles count clockwise from straight up, hence sine for x and minus cosine for y. At
            // value 0 the dot lies about 93 pixels left of the centre and 101 below it.
            juce::Point<float> dot (centre.x + std::sin (angle) * 137.0f, centre.y - std::cos (angle) * 137.0f);
            g.setColour (inkColour);
            g.fillEllipse (juce::Rectangle<float> (6.0f, 6.0f).withCentre (dot));
        }
    }

    /** The fixed part of a knob on the panel: a raised collar and the skirt of the knob's body. */
    void drawKnobBody (juce::Graphics& g, juce::Point<float> centre, bool light)
    {
        auto circle = [centre] (float r)
        {
            juce::Path p;
            p.addEllipse (juce::Rectangle<float> (r * 2.0f, r * 2.0f).withCentre (centre));
            return p;
        };

        // The discs are stacked from large to small, each covering the middle of the one before.
        // Radii of 108, 101 and 98 leave 7 pixels of collar and a dark gap of 3. The skirt is 5
        // pixels wider than capRadius, which leaves a rim around a cap centred here at picture
        // scale.
        auto collar = circle (108.0f);
        drawSoftShadow (g, collar, juce::Colours::black.withAlpha (0.8f), 14, { 0, 8 });

        juce::ColourGradient bezel (juce::Colour (0xff8a8d92), centre.x, centre.y - 108.0f,
                                    juce::Colour (0xff202124), centre.x, centre.y + 108.0f, false);
        bezel.addColour (0.35, juce::Colour (0xff505358));
        g.setGradientFill (bezel);
        g.fillPath (collar);
        g.setColour (juce::Colours::white.withAlpha (0.35f));
        g.strokePath (circle (107.5f), juce::PathStrokeType (1.0f));

        // The gap between collar and knob.
        g.setColour (juce::Colour (0xff0a0a0b));
        g.fillPath (circle (101.0f));

        auto skirt = circle (98.0f);
        auto top    = light ? juce::Colour (0xffc6c8cc) : juce::Colour (0xff54575c);
        auto bottom = light ? juce::Colour (0xff5d6064) : juce::Colour (0xff18191b);
        juce::ColourGradient skirtLight (top, centre.x, centre.y - 98.0f, bottom, centre.x, centre.y + 98.0f, false);
        g.setGradientFill (skirtLight);
        g.fillPath (skirt);
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.strokePath (skirt, juce::PathStrokeType (1.2f));
    }

    void drawKnob (juce::Graphics& g, juce::Rectangle<int> editorRect, bool light)
    {
        // The mapped rectangle's centre is shared by ticks and body: x = 222.5 in the editor
        // becomes 445.5, the middle of the picture. Ticks go first, so the collar's shadow falls
        // over them.
        auto centre = geo::toPicture (editorRect).getCentre();
        drawKnobTicks (g, centre);
        drawKnobBody (g, centre, light);
    }

    void drawLabel (juce::Graphics& g, const Fonts& fonts, const juce::String& text, float centreX, float top)
    {
        // The box only centres the text and may begin outside the picture: at centreX = 136 it
        // starts at -14. Text wider than 300 pixels would be cut short.
        drawPrintedText (g, text, labelFont (fonts, 31.0f, 0.06f),
                         { centreX - 150.0f, top, 300.0f, 36.0f }, inkColour);
    }

    void drawLettering (juce::Graphics& g, const Fonts& fonts)
    {
        auto gainCentre    = geo::toPicture (geo::gainKnob).getCentre();
        auto textureCentre = geo::toPicture (geo::textureKnob).getCentre();
        auto leftX  = geo::drywetTrack.getCentreX();
        auto rightX = geo::outputTrack.getCentreX();

        // The horizontal positions follow the geometry, but the tops are fixed picture pixels. If
        // a control moves up or down, its label has to be moved by hand.
        drawLabel (g, fonts, "Wet", leftX, 174.0f);
        drawLabel (g, fonts, "Out", rightX, 174.0f);
        drawLabel (g, fonts, "Dry", leftX, 1226.0f);
        drawLabel (g, fonts, "Push", gainCentre.x, 208.0f);
        drawLabel (g, fonts, "Crank", textureCentre.x, 604.0f);
        drawLabel (g, fonts, "Autogain", geo::switchSlot.getCentreX(), 976.0f);
    }

    void drawNameplates (juce::Graphics& g, const Fonts& fonts)
    {
        auto width = (float) geo::pictureWidth;

        drawPrintedText (g, "KORVANE STUDIO", juce::Font (fonts.regular).withHeight (19.0f).withExtraKerningFactor (0.42f),
                         { 0.0f, 34.0f, width, 24.0f }, inkColour.withAlpha (0.8f));

        // The model name, its first word in the colour of the level bars.
        auto nameFont = juce::Font (fonts.bold).withHeight (50.0f).withExtraKerningFactor (0.14f);
        juce::String first ("RYX "), second ("SATURATOR");
        auto firstWidth  = nameFont.getStringWidthFloat (first);
        auto secondWidth = nameFont.getStringWidthFloat (second);
        // The two words are measured apart because each has its own ink, yet they are centred as
        // one line. Widths of 150 and 450 would give left = 145.5 and put the second word at
        // 295.5. The space at the end of the first word makes the gap between them.
        auto left = (width - firstWidth - secondWidth) * 0.5f;
        // The 4 extra pixels give the measured width some slack, so that fitting does not shorten
        // the word.
        drawPrintedText (g, first, nameFont, { left, 66.0f, firstWidth + 4.0f, 58.0f }, accentColour,
                         juce::Justification::centredLeft);
        drawPrintedText (g, second, nameFont, { left + firstWidth, 66.0f, secondWidth + 4.0f, 58.0f }, inkColour,
                         juce::Justification::centredLeft);

        drawPrintedText (g, "Korvane Studio  Ryx Saturator",
                         juce::Font (fonts.regular).withHeight (21.0f).withExtraKerningFactor (0.18f),
                         { 0.0f, 1318.0f, width, 28.0f }, inkColour.withAlpha (0.75f));
    }
}

juce::Image drawBackground (const Fonts& fonts)
{
    // A fixed seed repeats the same grain, scratches and screw angles on each run, which the pixel
    // comparison of the check mode relies on.
    juce::Random random (0x52595801);
    juce::Image image (juce::Image::ARGB, geo::pictureWidth, geo::pictureHeight, true);
    auto panel = image.getBounds().toFloat();

    // Writes its pixels directly and replaces what is there, so it has to come before the Graphics
    // object draws anything.
    fillBrushedMetal (image, image.getBounds(), panelColour, 1.0f, random);

    {
        juce::Graphics g (image);
        drawLighting (g, panel);
        // Scratches go on before slots, knobs and lettering, so those parts cover them. The 4
        // pixel inset applies to where a scratch starts; its end may run off the panel.
        drawScratches (g, panel.reduced (4.0f), 420, 70.0f, random);
        drawPanelEdges (g, panel);
        drawStrips (g, panel);
        drawGroove (g, topStripBottom, 0.0f, panel.getRight());
        drawGroove (g, bottomStripTop, 0.0f, panel.getRight());
        drawScrews (g, random);

        drawSlot (g, geo::drywetTrack);
        drawSlot (g, geo::outputTrack);
        drawFaderScale (g, geo::drywetFader, geo::drywetTrack);
        drawFaderScale (g, geo::outputFader, geo::outputTrack);
        drawSlot (g, geo::switchSlot);

        drawKnob (g, geo::gainKnob, false);
        drawKnob (g, geo::textureKnob, true);

        drawLettering (g, fonts);
        drawNameplates (g, fonts);
    }

    // Runs after the block above has ended the Graphics object, so drawing is finished when the
    // pixels are read. Setting alpha outright leaves no trace of rounding from the many
    // translucent layers.
    makeOpaque (image);
    return image;
}
}
