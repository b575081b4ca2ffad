// The processor against the plain per-sample signal path: every output sample must have the
// same bits, over long random streams with parameter changes between blocks.

#include "ReferenceSignalPath.h"
#include "SignalTestSupport.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

namespace
{
    // One run of the comparison. The seed fixes the samples, the block lengths and the parameter
    // and rate changes together, since all of them are drawn from one generator.
    struct Stream
    {
        double sampleRate;
        int numChannels;
        int maxBlockSize;
        bool makeupOn;
        bool withNonFinite;
        std::uint32_t seed;
    };

    // Copies the bits instead of comparing values, so +0 and -0 count as different.
    std::uint32_t bitsOf (float x)
    {
        std::uint32_t bits;
        std::memcpy (&bits, &x, sizeof (bits));
        return bits;
    }

    /** The bits of a sample, with every NaN as one: which NaN an operation on two of them
        passes on depends on the order in which the compiled code takes its operands, which
        compilers choose differently (the Windows build's outputs differ in that alone), and
        the sign and payload of a NaN carry no sound. */
    std::uint32_t comparableBitsOf (float x)
    {
        return std::isnan (x) ? bitsOf (std::numeric_limits<float>::quiet_NaN()) : bitsOf (x);
    }

    /** Programme at a random level with, now and then, silence, overload, dust and poison. */
    class RandomSignal
    {
    public:
        // The standard fixes the engine's numbers but not the distributions' algorithms, so one
        // seed can give different streams with different standard libraries.
        RandomSignal (std::uint32_t seed, bool withNonFinite) : random (seed), nonFinite (withNonFinite) {}

        void fill (juce::AudioBuffer<float>& block)
        {
            // One kind holds for the whole block. Kinds 0 to 3 are the special ones, which leaves
            // six blocks in ten to the default, a tone with noise a tenth as strong.
            const auto kind = pick (0, 9);
            const auto level = std::pow (10.0f, uniform (-2.5f, 1.0f));  // -50 to +20 dBFS

            for (int c = 0; c < block.getNumChannels(); ++c)
                for (int i = 0; i < block.getNumSamples(); ++i)
                {
                    // The phase runs on from block to block, and also through kinds that don't use
                    // the tone. It has two slots, so a block may have at most two channels.
                    phase[c] += 0.01 + 0.003 * c;
                    const auto tone = (float) std::sin (phase[c]) * level;

                    switch (kind)
                    {
                        case 0:  block.setSample (c, i, 0.0f); break;
                        case 1:  block.setSample (c, i, uniform (-1.0f, 1.0f) * 1.0e-6f); break;  // below -100 dB
                        case 2:  block.setSample (c, i, uniform (-1.0f, 1.0f) * 1.0e-38f); break;  // subnormal
                        case 3:  block.setSample (c, i, uniform (-4.0f, 4.0f)); break;  // overload
                        default: block.setSample (c, i, tone + level * 0.1f * uniform (-1.0f, 1.0f)); break;
                    }
                }

            // About one block in twelve is poisoned. The length test must come before the draw: an
            // empty block would ask pick for the range 0 to -1, which the distribution does not
            // allow.
            if (nonFinite && block.getNumSamples() > 0 && pick (0, 11) == 0)
            {
                const float poison[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                         -std::numeric_limits<float>::infinity() };

                // The positions are drawn independently, so two of the one to three poisoned
                // samples may fall on the same place.
                for (int k = pick (1, 3); k > 0; --k)
                    block.setSample (pick (0, block.getNumChannels() - 1), pick (0, block.getNumSamples() - 1), poison[pick (0, 2)]);
            }
        }

        int pick (int low, int high) { return std::uniform_int_distribution<int> (low, high) (random); }
        float uniform (float low, float high) { return std::uniform_real_distribution<float> (low, high) (random); }

    private:
        std::mt19937 random;
        bool nonFinite;
        double phase[2] {};
    };

    // The order matches the fields of Values. Indices 0 and 3 are converted from decibels to
    // linear gains, while index 2 goes in normalised, which equals its real value as long as its
    // range is 0 to 1.
    ReferenceSignalPath::Values presentValues (const SorvelAudioProcessor& processor)
    {
        const auto& params = processor.getParameterList();
        auto gainOf = [] (const juce::RangedAudioParameter& p) { return juce::Decibels::decibelsToGain (p.convertFrom0to1 (p.getValue())); };
        return { gainOf (*params[0]), params[2]->getValue(), gainOf (*params[3]) };
    }

    // The processor gets the normalised value and the reference the denormalised one. The
    // reference is told even when the value is unchanged, and then still marks its peaks for a
    // reset.
    void setParameter (SorvelAudioProcessor& processor, ReferenceSignalPath& reference, int index, float normalised)
    {
        auto& param = *processor.getParameterList()[(size_t) index];
        param.setValueNotifyingHost (normalised);
        reference.parameterChanged (index, param.convertFrom0to1 (normalised));
    }

    /** A random change of one parameter: often an end of its range, sometimes its present value. */
    void changeSomething (SorvelAudioProcessor& processor, ReferenceSignalPath& reference, RandomSignal& random)
    {
        const auto index = random.pick (0, 4);
        const auto& param = *processor.getParameterList()[(size_t) index];

        // Half of the draws fall through to a random value; each end of the range and the present
        // value get one in six.
        switch (random.pick (0, 5))
        {
            case 0:  setParameter (processor, reference, index, 0.0f); break;
            case 1:  setParameter (processor, reference, index, 1.0f); break;
            case 2:  setParameter (processor, reference, index, param.getValue()); break;
            default: setParameter (processor, reference, index, random.uniform (0.0f, 1.0f)); break;
        }
    }

    void expectSameAsReference (const Stream& stream, int numBlocks)
    {
        SCOPED_TRACE (testing::Message() << stream.sampleRate << " Hz, " << stream.numChannels << " channels, blocks of up to "
                                         << stream.maxBlockSize << ", make-up " << stream.makeupOn << ", seed " << stream.seed);

        SorvelAudioProcessor processor;
        ReferenceSignalPath reference;
        RandomSignal random (stream.seed, stream.withNonFinite);

        // These changes come before preparation, so the reference's set-up drops the targets they
        // leave pending and starts its smoothers at the present values, without a ramp.
        setParameter (processor, reference, 4, stream.makeupOn ? 1.0f : 0.0f);

        for (int i = 0; i < 4; ++i)
            setParameter (processor, reference, i, random.uniform (0.0f, 1.0f));

        auto hostRate = stream.sampleRate;
        processor.setPlayConfigDetails (stream.numChannels, stream.numChannels, hostRate, stream.maxBlockSize);
        processor.prepareToPlay (hostRate, stream.maxBlockSize);
        // The processor is prepared first, because the reference copies the texture that the
        // processor holds afterwards.
        reference.prepare (hostRate, stream.maxBlockSize, stream.numChannels, SorvelAudioProcessorTestAccess (processor).texture(),
                           stream.makeupOn, presentValues (processor));

        juce::MidiBuffer midi;
        const double otherRates[] = { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 };

        for (int b = 0; b < numBlocks; ++b)
        {
            // One block in four is preceded by one to three changes. Two of them may hit the same
            // parameter, and then the later one counts.
            if (random.pick (0, 3) == 0)
                for (int k = random.pick (1, 3); k > 0; --k)
                    changeSomething (processor, reference, random);

            // About ten times in 1500 blocks the rate is set without a new prepareToPlay. The
            // reference notices the new rate in process and sets up its smoothers, but its limiter
            // keeps the rate it was prepared with.
            if (random.pick (0, 150) == 0)
            {
                hostRate = otherRates[random.pick (0, 4)];
                processor.setRateAndBufferSizeDetails (hostRate, stream.maxBlockSize);
            }

            // A third of the blocks get a random length, which may be 0; the rest are full.
            const auto n = random.pick (0, 2) == 0 ? random.pick (0, stream.maxBlockSize) : stream.maxBlockSize;
            juce::AudioBuffer<float> block (stream.numChannels, n);
            random.fill (block);
            // The copy must be taken before processBlock, which overwrites the block in place.
            juce::AudioBuffer<float> expected;
            expected.makeCopyOf (block);

            processor.processBlock (block, midi);
            reference.process (expected, hostRate, presentValues (processor));

            // The first differing sample ends this stream, as ASSERT_EQ returns from this function
            // only; the calling test goes on to its next stream.
            for (int c = 0; c < stream.numChannels; ++c)
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ (comparableBitsOf (block.getSample (c, i)), comparableBitsOf (expected.getSample (c, i)))
                        << "block " << b << ", channel " << c << ", sample " << i << ": " << block.getSample (c, i)
                        << " where the reference has " << expected.getSample (c, i);
        }
    }
}

TEST (ReferencePath, EveryOutputBitMatchesThePerSampleForm)
{
    // The rows vary rate, channel count and block length. The odd length of 37 leaves a remainder
    // for code that takes samples in even-sized groups.
    const Stream streams[] = {
        { 44100.0,  2, 512,  false, false, 1 },
        { 48000.0,  2, 512,  true,  false, 2 },
        { 48000.0,  1, 64,   false, false, 3 },
        { 96000.0,  1, 1024, true,  false, 4 },
        { 192000.0, 2, 256,  true,  false, 5 },
        { 192000.0, 2, 37,   false, false, 6 },
        { 88200.0,  2, 2048, true,  false, 7 },
    };

    for (const auto& stream : streams)
        expectSameAsReference (stream, 1500);
}

TEST (ReferencePath, NonFiniteSamplesLeaveTheSameBitsAsThePerSampleForm)
{
    // With one block in twelve poisoned, each stream gets about 125 such blocks, so the recovery
    // is compared many times, with ramps and parameter changes in progress.
    const Stream streams[] = {
        { 48000.0,  2, 512, false, true, 11 },
        { 48000.0,  2, 512, true,  true, 12 },
        { 44100.0,  1, 128, true,  true, 13 },
        { 192000.0, 2, 300, false, true, 14 },
    };

    for (const auto& stream : streams)
        expectSameAsReference (stream, 1500);
}
