// Claims about every float at once, checked value by value on all cores. The suites carry
// "Exhaustive" in their names, so a slow build (an emulated one) can leave them out.

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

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
