#pragma once

#include <cmath>

/** The pixel nearest to a position, halves away from zero (juce::roundToInt rounds them to even). */
inline int nearestPixel (float x)
{
    return (int) std::lround (x);
}
