// Claims about every float at once, checked value by value on all cores. The suites carry
// "Exhaustive" in their names, so a slow build (an emulated one) can leave them out.

#include "ReferenceSignalPath.h"
#include "processor/Shaper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
    float floatFromBits (std::uint32_t bits)
    {
        float x;
        std::memcpy (&x, &bits, sizeof (x));
        return x;
    }

    std::uint32_t bitsOf (float x)
    {
        std::uint32_t bits;
        std::memcpy (&bits, &x, sizeof (bits));
        return bits;
    }

    /** Runs check (first, last) over [begin, end) in one slice per core; returns the failures. */
    template <typename Check>
    std::uint64_t countOverSlices (std::uint32_t begin, std::uint32_t end, Check check)
    {
        const auto numThreads = std::max (1u, std::thread::hardware_concurrency());
        const auto sliceLength = (end - begin) / numThreads + 1;
        std::atomic<std::uint64_t> failures { 0 };
        std::vector<std::thread> threads;

        for (std::uint32_t t = 0; t < numThreads; ++t)
        {
            const auto first = begin + std::min (end - begin, t * sliceLength);
            const auto last = begin + std::min (end - begin, (t + 1) * sliceLength);
            threads.emplace_back ([&failures, &check, first, last] { failures += check (first, last); });
        }

        for (auto& thread : threads)
            thread.join();

        return failures.load();
    }
}

// The peak level takes one logarithm of the block's largest magnitude instead of one of each
// sample; that is the same float as the largest of the samples' levels exactly when the
// conversion never decreases from one positive finite float to the next.
TEST (PeakLevelExhaustive, DecibelsNeverDecreaseOverEveryPositiveFiniteFloat)
{
    constexpr std::uint32_t largestFinite = 0x7f7fffff;

    const auto decreases = countOverSlices (1, largestFinite + 1, [] (std::uint32_t first, std::uint32_t last)
    {
        // As in processBlock: subnormals read as zero.
        juce::ScopedNoDenormals noDenormals;
        std::uint64_t found = 0;
        auto previous = juce::Decibels::gainToDecibels (floatFromBits (first - 1));

        for (auto bits = first; bits < last; ++bits)
        {
            const auto level = juce::Decibels::gainToDecibels (floatFromBits (bits));
            found += level < previous ? 1 : 0;
            previous = level;
        }

        return found;
    });

    EXPECT_EQ (decreases, 0u);
}

// The shaper's faster steps (two square roots for the quarter power, the line without a
// division) against the scalar pow form, bit for bit, for every float from -1 to 1: the
// texture blend takes nothing of a sample but its curve and, for a positive sample, its
// line (for 0, y itself), so equal values there mean an equal output for every texture.
TEST (ShaperExhaustive, CurveAndLineEqualThePowFormForEveryFloatFromMinusOneToOne)
{
    constexpr std::uint32_t one = 0x3f800000;

    const auto differences = countOverSlices (0, one + 1, [] (std::uint32_t first, std::uint32_t last)
    {
        juce::ScopedNoDenormals noDenormals;
        std::uint64_t found = 0;
        constexpr int runLength = 512;
        float samples[2 * runLength];
        double roots[2 * runLength];

        // In runs, through the block form of the quarter power that the signal path uses.
        for (auto start = first; start < last; start += runLength)
        {
            const auto n = (int) std::min<std::uint32_t> (runLength, last - start);

            for (int k = 0; k < n; ++k)
            {
                samples[2 * k] = floatFromBits (start + (std::uint32_t) k);
                samples[2 * k + 1] = -samples[2 * k];
            }

            Shaper::quarterPowers (samples, roots, 2 * n);

            for (int k = 0; k < 2 * n; ++k)
            {
                const auto y = samples[k];
                float sine, line;
                ReferenceSignalPath::curveAndLine (y, sine, line);

                // Where the shaper takes y for the curve and the line (0, and subnormals,
                // which read as zero here as in processBlock), the pow form must give y too.
                if (y == 0.0f)
                {
                    found += bitsOf (sine) != bitsOf (y) || bitsOf (line) != bitsOf (y) ? 1 : 0;
                    continue;
                }

                const auto curve = Shaper::curveOf (roots[k], std::sin (Shaper::sineAngle (y, roots[k])));
                found += bitsOf (curve) != bitsOf (sine) ? 1 : 0;
                found += y > 0.0f && bitsOf (Shaper::lineOf (y)) != bitsOf (line) ? 1 : 0;
            }
        }

        return found;
    });

    EXPECT_EQ (differences, 0u);
}
