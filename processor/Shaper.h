#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

#if JUCE_USE_SSE_INTRINSICS
 #include <emmintrin.h>
#endif

/**
    The waveshaper's steps for one sample: y, the trimmed and clamped sample; p = |y|^0.25;
    the sine's angle a = y * p * pi / 2; the curve sin(a) / p; for positive y the straight
    line y * pi / 2; and the blend of the two by the texture amount.

    Two steps take a cheaper road than their definition, and give the same floats: p is two
    square roots rather than pow (|y|, 0.25), and the line is y * pi / 2 rather than a / p. The
    doubles differ in the last bit now and then, but after the rounding to float the curve
    and the line are the same for every float y from -1 to 1; a test compares them all.
*/
namespace Shaper
{
    constexpr double pi = 3.141592653589793;

    /** The fixed -4 dB trim, in single precision. */
    inline const float trim = std::pow (10.0f, -0.2f);

    /** The trim, then the clamp to -1..1 (a NaN sample becomes 1). */
    inline float trimAndClamp (float sample)
    {
        const auto y = trim * sample;
        return y < -1.0f ? -1.0f : std::min (1.0f, y);
    }

    /** |y| to the power 0.25, in double precision. */
    inline double quarterPower (float y)
    {
        return std::sqrt (std::sqrt ((double) std::abs (y)));
    }

    /** quarterPower for a run of samples. The compiler does not vectorise std::sqrt (it may
        set errno), so this takes two at a time: the instruction gives the same correctly
        rounded root. */
    inline void quarterPowers (const float* samples, double* roots, int numSamples)
    {
        int i = 0;

       #if JUCE_USE_SSE_INTRINSICS
        const auto signBit = _mm_set1_ps (-0.0f);

        for (; i + 1 < numSamples; i += 2)
        {
            const auto pair = _mm_castsi128_ps (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (samples + i)));
            const auto magnitudes = _mm_cvtps_pd (_mm_andnot_ps (signBit, pair));
            _mm_storeu_pd (roots + i, _mm_sqrt_pd (_mm_sqrt_pd (magnitudes)));
        }
       #endif

        for (; i < numSamples; ++i)
            roots[i] = quarterPower (samples[i]);
    }

    /** The sine's angle, y * p * pi / 2, multiplied in that order. */
    inline double sineAngle (float y, double p)
    {
        return (((double) y * p) * pi) * 0.5;
    }

    /** The sine curve, sin(a) / p, in single precision. */
    inline float curveOf (double p, double sineOfAngle)
    {
        return (float) (sineOfAngle / p);
    }

    /** The straight line that positive samples move towards, y * pi / 2, in single precision. */
    inline float lineOf (float y)
    {
        return (float) (((double) y * pi) * 0.5);
    }

    /** The result for a texture amount t: the curve, and for positive y the line, blended;
        y itself where y is 0 (there p is 0 and the curve not a number). */
    inline float blend (float y, float curve, float line, float textureAmount)
    {
        const auto sine = y != 0.0f ? curve : y;
        const auto straight = y > 0.0f ? line : sine;
        return ((1.0f - textureAmount) * sine) + (straight * textureAmount);
    }
}
