#pragma once

#include <juce_graphics/juce_graphics.h>

/** Where the editor puts its controls, and where that lands in the background picture.

    The editor draws the 891 x 1379 background into its 445 x 689 bounds with
    fillDestination: scaled by 689 / 1379 and centred, so it overflows by a few hundredths
    of a pixel on each side. Features of the panel are placed through the same mapping so
    that they lie exactly under the controls.
*/
namespace artwork::geometry
{
    constexpr int pictureWidth  = 891;
    constexpr int pictureHeight = 1379;
    constexpr int editorWidth   = 445;
    constexpr int editorHeight  = 689;

    constexpr float scale   = (float) editorHeight / (float) pictureHeight;
    constexpr float offsetX = ((float) editorWidth - (float) pictureWidth * scale) * 0.5f;

    inline juce::Point<float> toPicture (juce::Point<float> editorPoint)
    {
        return { (editorPoint.x - offsetX) / scale, editorPoint.y / scale };
    }

    inline juce::Rectangle<float> toPicture (juce::Rectangle<int> editorRect)
    {
        auto topLeft     = toPicture (editorRect.getTopLeft().toFloat());
        auto bottomRight = toPicture (editorRect.getBottomRight().toFloat());
        return { topLeft, bottomRight };
    }

    // The controls' rectangles in the editor.
    inline const juce::Rectangle<int> gainKnob    { 175, 146, 95, 95 };
    inline const juce::Rectangle<int> textureKnob { 175, 343, 95, 95 };
    inline const juce::Rectangle<int> makeupSwitch { 133, 515, 178, 79 };
    inline const juce::Rectangle<int> drywetFader { 50, 110, 38, 496 };
    inline const juce::Rectangle<int> outputFader { 363, 110, 38, 496 };

    // The fader track slots and the switch slot, in picture pixels (inclusive columns/rows).
    inline const juce::Rectangle<float> drywetTrack { 125.0f, 248.0f, 22.0f, 910.0f };
    inline const juce::Rectangle<float> outputTrack { 751.0f, 248.0f, 22.0f, 910.0f };
    inline const juce::Rectangle<float> switchSlot  { 296.0f, 1048.0f, 291.0f, 102.0f };

    /** The knobs' turning range; the cap's pointer is straight up at the middle of it. */
    constexpr float sweepDegrees = 275.0f;

    // Sizes of the control pictures.
    constexpr int capSize      = 191;
    constexpr int switchWidth  = 169;
    constexpr int switchHeight = 168;
    constexpr int thumbWidth   = 85;
    constexpr int thumbHeight  = 126;

    /** Radius of the cap's (and the shadow's) disc in its own picture. */
    constexpr float capRadius = 93.0f;

    /** The switch button's centre and radius in its own picture: above the middle, so the
        shadow falls below it and the button sits on the slot's centre line. */
    inline const juce::Point<float> switchButtonCentre { 84.5f, 72.0f };
    constexpr float switchButtonRadius = 56.0f;

    /** Where a fader's level bar has its top for a normalised value, in editor pixels. */
    inline float barTopInEditor (juce::Rectangle<int> fader, float value)
    {
        auto h = (float) fader.getHeight();
        return (float) fader.getY() + 0.945f * h - 0.91f * h * value;
    }
}
