#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace artwork
{
    /** The typefaces of the panel's lettering, loaded from font files so that the result
        does not depend on the machine's font configuration. */
    struct Fonts
    {
        juce::Typeface::Ptr regular;
        juce::Typeface::Ptr bold;
    };

    /** One picture of the editor, under the file name it is embedded with. */
    struct Picture
    {
        juce::String fileName;
        juce::Image image;
    };

    /** The front panel, 891 x 1379, opaque. */
    juce::Image drawBackground (const Fonts& fonts);

    /** A knob's cap (dark or light grey), 191 x 191, with its pointer straight up. */
    juce::Image drawKnobCap (bool light);

    /** The fixed lighting over a knob's cap, 191 x 191. */
    juce::Image drawKnobShadow (bool light);

    /** The make-up switch's button with its shadow, 169 x 168. */
    juce::Image drawSwitchKnob();

    /** A fader's thumb with its shadow, 85 x 126. */
    juce::Image drawFaderThumb();

    /** Every picture, always drawn the same way from fixed seeds. */
    std::vector<Picture> drawAll (const Fonts& fonts);
}
