/*
 * Checks the processor's signal path stage by stage and then as a whole. The shaper, peak and ramp
 * tests call single stages with hand-made inputs, while the fixture tests prepare a processor and
 * either run whole blocks or set peaks and smoothers by hand and call the final gain or the
 * limiter directly. Order matters there: preparation restarts the smoothers, so parameters meant
 * to apply without a ramp are set before it, and hand-set state after it. Expected results are
 * worked-out numbers, the untouched input or the output of a second run.
 */
#include "SignalTestSupport.h"

#include <cstring>
#include <limits>
#include <xmmintrin.h>

namespace
{
    constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
    constexpr float infinity = std::numeric_limits<float>::infinity();

    using SignalPath = ProcessorFixture;

    // Compares values, not bits: +0 equals -0, and a NaN on either side fails, even against
    // another NaN. The sizes are checked first so that the loop cannot read past the expected
    // buffer. A failure returns from this helper only, and the calling test goes on.
    void expectSameSamples (const juce::AudioBuffer<float>& actual, const juce::AudioBuffer<float>& expected)
    {
        ASSERT_EQ (actual.getNumChannels(), expected.getNumChannels());
        ASSERT_EQ (actual.getNumSamples(), expected.getNumSamples());

        for (int c = 0; c < actual.getNumChannels(); ++c)
            for (int i = 0; i < actual.getNumSamples(); ++i)
                ASSERT_EQ (actual.getSample (c, i), expected.getSample (c, i)) << "channel " << c << ", sample " << i;
    }
}

TEST (Shaper, CurveValues)
{
    // Example for x = 1: the input is scaled by 10^-0.2 to y = 0.630957, and p = y^0.25 =
    // 0.891251. The curve is sin(y * p * pi/2) / p = 0.867155 and the line y * pi/2 = 0.991105.
    // Texture t gives (1 - t) * curve + t * line, so t = 100 yields -99 * 0.867155 + 100 *
    // 0.991105 = 13.2622.
    struct Row { float x, t, expected, tolerance; };
    // An x of 2 scales to 1.26 and is clamped to 1, where the curve is 1 and the line pi/2. At
    // 0.01 the sine is almost its own argument, so curve and line agree and the texture makes no
    // visible difference.
    const Row rows[] = {
        { 0.0f,  0.0f, 0.0f,       0.0f },
        { 0.5f,  0.0f, 0.484239f,  floatTolerance (0.484239f) },
        { 1.0f,  0.0f, 0.867155f,  floatTolerance (0.867155f) },
        { 2.0f,  0.0f, 1.0f,       floatTolerance (1.0f) },
        { -0.5f, 0.0f, -0.484239f, floatTolerance (0.484239f) },
        { -2.0f, 0.0f, -1.0f,      floatTolerance (1.0f) },

        { 0.5f,  1.0f, 0.495553f,  floatTolerance (0.495553f) },
        { 1.0f,  1.0f, 0.991105f,  floatTolerance (0.991105f) },
        { 2.0f,  1.0f, 1.570796f,  floatTolerance (1.570796f) },
        { -0.5f, 1.0f, -0.484239f, floatTolerance (0.484239f) },
        { -1.0f, 1.0f, -0.867155f, floatTolerance (0.867155f) },
        { -2.0f, 1.0f, -1.0f,      floatTolerance (1.0f) },

        { 0.5f,  100.0f, 1.615616f,  floatTolerance (1.615616f) },
        { 1.0f,  100.0f, 13.262245f, floatTolerance (13.262245f) },
        { 2.0f,  100.0f, 58.079636f, floatTolerance (58.079636f) },
        { -1.0f, 100.0f, -0.867155f, 1.0e-5f },

        { 0.01f, 0.0f, 0.009911f, floatTolerance (0.009911f) },
        { 0.01f, 0.5f, 0.009911f, floatTolerance (0.009911f) },
        { 0.01f, 1.0f, 0.009911f, floatTolerance (0.009911f) },
    };

    for (const auto& row : rows)
        EXPECT_NEAR (SorvelAudioProcessorTestAccess::shapeSample (row.x, row.t), row.expected, row.tolerance)
            << "x " << row.x << ", t " << row.t;
}

// For negative samples the texture blends the curve with itself, and (1 - t) * s + t * s is s for
// every t. With t = 37 the two terms are many times larger than their sum, so their rounding shows
// and the comparison needs a tolerance.
TEST (Shaper, NegativeSamplesIgnoreTheTexture)
{
    for (auto x : { -0.01f, -0.3f, -1.0f, -1.5f, -4.0f })
        EXPECT_NEAR (SorvelAudioProcessorTestAccess::shapeSample (x, 37.0f),
                     SorvelAudioProcessorTestAccess::shapeSample (x, 0.0f), 1.0e-5f) << x;
}

TEST (PeakLevel, RaisesToTheBlockPeakAndNeverLowers)
{
    // A peak of 0.5 in either channel and of either sign reads 20 * log10(0.5) = -6.0206 dB.
    // Non-finite samples are skipped, so a block with nothing else, like an empty one, leaves the
    // level where it was. A magnitude of 1.0e-5 is exactly the -100 dB floor and raises nothing.
    struct Row { float before; juce::AudioBuffer<float> block; float after; };
    const Row rows[] = {
        { -100.0f, blockOf ({ { 0.5f, -0.25f }, { 0.1f, 0.0f } }), -6.0206f },
        { -20.0f,  blockOf ({ { 0.1f }, { -0.5f } }),              -6.0206f },
        { -20.0f,  blockOf ({ { 0.0f, 0.0f, 0.0f } }),             -20.0f },
        { -20.0f,  blockOf ({ { 1.0e-5f, -1.0e-5f, 1.0e-7f } }),   -20.0f },
        { 0.0f,    blockOf ({ { 0.5f } }),                          0.0f },
        { -100.0f, blockOf ({ { notANumber, 0.5f } }),                     -6.0206f },
        { -100.0f, blockOf ({ { infinity, -infinity, 0.25f } }),              -12.0412f },
        { -100.0f, blockOf ({ { notANumber, -infinity } }),                     -100.0f },
        { -30.0f,  blockOf ({ {} }),                                -30.0f },
    };

    for (const auto& row : rows)
    {
        // updatePeakDb changes the level through its argument, so each row works on a copy.
        auto level = row.before;
        SorvelAudioProcessorTestAccess::updatePeakDb (level, row.block);
        EXPECT_NEAR (level, row.after, floatTolerance (row.after) * 10.0f) << "from " << row.before;
    }
}

TEST (PeakLevel, OneConversionGivesTheLargestOfThePerSampleLevels)
{
    // Any bit pattern: signs, zeros, subnormals, the -100 dB edge, overloads, NaN and infinities.
    juce::Random random (3);
    // Covers both the expected and the tested calculation, so that subnormal samples are treated
    // alike in the two.
    juce::ScopedNoDenormals noDenormals;

    for (int b = 0; b < 2000; ++b)
    {
        // One or two channels of 0 to 63 samples, so empty blocks occur too. The scale runs from
        // 2^-140, itself subnormal, to 2^19.
        juce::AudioBuffer<float> block (1 + random.nextInt (2), random.nextInt (64));
        const auto scale = std::ldexp (1.0f, random.nextInt ({ -140, 20 }));

        for (int c = 0; c < block.getNumChannels(); ++c)
            for (int i = 0; i < block.getNumSamples(); ++i)
            {
                // The draw below uses the literal count 10, which must follow the length of this
                // list.
                const float special[] = { notANumber, infinity, -infinity, 0.0f, -0.0f, 1.0e-5f, -1.0e-5f, 1.0e-40f,
                                          std::numeric_limits<float>::max(), -std::numeric_limits<float>::max() };
                auto bits = (juce::uint32) random.nextInt();
                float anyFloat;
                std::memcpy (&anyFloat, &bits, sizeof (anyFloat));

                // One sample in eight is a raw bit pattern and one in eight a special value. The
                // rest lie within half the scale on either side of zero, so that most blocks keep
                // an ordinary peak.
                switch (random.nextInt (8))
                {
                    case 0:  block.setSample (c, i, anyFloat); break;
                    case 1:  block.setSample (c, i, special[random.nextInt (10)]); break;
                    default: block.setSample (c, i, scale * (random.nextFloat() - 0.5f)); break;
                }
            }

        // The expected level converts every finite sample and keeps the largest. Converting just
        // the largest magnitude can match it to the bit because the decibel value never falls as
        // the gain rises.
        auto perSample = -100.0f;

        for (int c = 0; c < block.getNumChannels(); ++c)
            for (int i = 0; i < block.getNumSamples(); ++i)
                if (std::isfinite (block.getSample (c, i)))
                    perSample = juce::jmax (perSample, juce::Decibels::gainToDecibels (std::abs (block.getSample (c, i))));

        auto level = -100.0f;
        SorvelAudioProcessorTestAccess::updatePeakDb (level, block);
        ASSERT_EQ (level, perSample) << "block " << b;
    }
}

TEST (GainRamp, FortyEightStepsInBlocksOfSixteen)
{
    juce::SmoothedValue<float> gain;
    gain.reset (48);
    gain.setCurrentAndTargetValue (1.0f);
    gain.setTargetValue (2.0f);

    struct Row { float start, increment; };
    // Each block takes the current gain as its start, skips 16 steps and takes one more for its
    // end. The first block therefore ends at 1 + 17/48 = 1.354167, with an increment of (17/48) /
    // 16 = 0.0221354. The third would reach step 51 of 48, so it ends at 2 and its slope is
    // flatter: 0.291667 / 16 = 0.0182292.
    const Row blocks[] = { { 1.0f, 0.0221354f }, { 1.354167f, 0.0221354f }, { 1.708333f, 0.0182292f }, { 2.0f, 0.0f } };

    for (const auto& row : blocks)
    {
        juce::AudioBuffer<float> ones (2, 16);

        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (ones.getWritePointer (c), 1.0f, 16);

        SorvelAudioProcessorTestAccess::applyGainRamp (ones, gain);

        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < 16; ++k)
            {
                // Sample k gets start + k * increment, so the end gain is not reached inside the
                // block; it is the first gain of the next one.
                const auto expected = row.start + (float) k * row.increment;
                EXPECT_NEAR (ones.getSample (c, k), expected, floatTolerance (expected) * 2.0f) << "block from " << row.start << ", sample " << k;
            }
    }

    EXPECT_TRUE (smootherRestsAt (gain, 2.0f));
}

// The single 1 at the start of each block reads out that block's start gain. In the third block
// this is still 1.708333, though the smoother itself has already arrived at 2 by the time the call
// returns.
TEST (GainRamp, TheThirdBlockEndsTheRampAtExactlyTheTarget)
{
    juce::SmoothedValue<float> gain;
    gain.reset (48);
    gain.setCurrentAndTargetValue (1.0f);
    gain.setTargetValue (2.0f);

    juce::AudioBuffer<float> block (1, 16);

    for (int i = 0; i < 3; ++i)
    {
        block.clear();
        block.setSample (0, 0, 1.0f);
        SorvelAudioProcessorTestAccess::applyGainRamp (block, gain);
    }

    // Compared exactly: a ramp that ended a rounding error beside its target would be taken for a
    // new ramp or a slightly wrong gain later.
    EXPECT_EQ (gain.getCurrentValue(), 2.0f);
    EXPECT_FALSE (gain.isSmoothing());
    EXPECT_NEAR (block.getSample (0, 0), 1.708333f, floatTolerance (1.708333f));
}

TEST (GainRamp, NearlyEqualEndsApplyOneConstantGain)
{
    struct Row { float start, end, input, output; };
    // The start gain decides the result. Next to 1 the samples stay as they are, and next to 0.5
    // they are multiplied by exactly 0.5 and not by its neighbour. The 1.0e-39 row counts as zero,
    // so the output is 0 and not a subnormal number.
    const Row rows[] = {
        { 1.0f,    1.0f,                                0.3f, 0.3f },
        { 1.0f,    std::nextafter (1.0f, 2.0f),         0.3f, 0.3f },
        { std::nextafter (1.0f, 0.0f), 1.0f,            0.3f, 0.3f },
        { 0.5f,    std::nextafter (0.5f, 1.0f),         0.3f, 0.5f * 0.3f },
        { 1.0e-39f, 2.0e-39f,                           0.3f, 0.0f },
        { 0.0f,    0.0f,                                0.3f, 0.0f },
    };

    for (const auto& row : rows)
    {
        juce::SmoothedValue<float> gain;
        // A ramp of one step is over well within the 64 samples, so the block's end gain cannot
        // lie between the two values of the row.
        gain.reset (1);
        gain.setCurrentAndTargetValue (row.start);
        gain.setTargetValue (row.end);

        juce::AudioBuffer<float> block (1, 64);
        juce::FloatVectorOperations::fill (block.getWritePointer (0), row.input, 64);
        SorvelAudioProcessorTestAccess::applyGainRamp (block, gain);

        for (int i = 0; i < 64; ++i)
            ASSERT_EQ (block.getSample (0, i), row.output) << "from " << row.start << " to " << row.end << ", sample " << i;
    }
}

// With a mix of 0 the output is 1 * dry + 0 * wet. The 24 dB of gain and the texture of 100 push
// the wet signal far from the dry one, so that even a small share of it would break the exact
// comparison. The final gain and the limiter must leave the block alone as well.
TEST_F (SignalPath, DrywetZeroGivesTheUntouchedInput)
{
    setReal (0, 24.0f);
    setReal (1, 100.0f);
    setReal (2, 0.0f);
    prepare();

    auto block = musicBlock (2, 512, 0.9f);
    const auto input = block;
    process (block);

    expectSameSamples (block, input);
}

// With a mix of 1 the dry share is multiplied by 0, so each output sample must equal the shaper's
// result for the input times the gain, exactly and from the first sample on.
TEST_F (SignalPath, DrywetOneGivesTheShapedSignal)
{
    struct Row { float gainDb, texture; };
    const Row rows[] = { { 0.0f, 0.4f }, { 6.0f, 0.0f }, { -12.0f, 1.0f } };

    for (const auto& row : rows)
    {
        // A new processor for each row: the values are set before preparation, so none of them
        // ramps, and no peak or envelope carries over from the row before.
        SorvelAudioProcessor p;
        // The parameters take normalised values from the host, so the real values are converted
        // first.
        for (auto [index, value] : { std::pair (0, row.gainDb), std::pair (1, row.texture), std::pair (2, 1.0f) })
            p.getParameterList()[(size_t) index]->setValueNotifyingHost (p.getParameterList()[(size_t) index]->convertTo0to1 (value));

        prepareLikeTheHost (p, 48000.0, 512);

        auto block = musicBlock (2, 512, 0.4f);
        const auto input = block;
        p.processBlock (block, midi);

        const auto gain = juce::Decibels::decibelsToGain (row.gainDb);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ (block.getSample (c, i), SorvelAudioProcessorTestAccess::shapeSample (input.getSample (c, i) * gain, row.texture))
                    << row.gainDb << " dB, sample " << i;
    }
}

// The target is the input peak minus the mix peak, as a gain: -6 - (-12) = +6 dB gives 1.995262,
// and the reverse gives 0.501187. Two peaks at the -100 dB floor differ by 0, so silence asks for
// a gain of 1.
TEST_F (SignalPath, MakeupTargetFollowsThePeakDifference)
{
    prepare (44100.0, 512);
    param (4).setValueNotifyingHost (1.0f);

    struct Row { float inputDb, mixDb, target; };
    const Row rows[] = { { -6.0f, -12.0f, 1.995262f }, { -100.0f, -100.0f, 1.0f }, { -12.0f, -6.0f, 0.501187f } };

    for (const auto& row : rows)
    {
        // applyFinalGain reads the peaks and does not measure the block, so a silent block of two
        // samples is enough.
        access.inputPeakDb() = row.inputDb;
        access.outputPeakDb() = row.mixDb;
        auto block = blockOf ({ { 0.0f, 0.0f } });
        access.applyFinalGain (block);

        EXPECT_NEAR (access.makeupGain().getTargetValue(), row.target, floatTolerance (row.target)) << row.inputDb << " / " << row.mixDb;
    }
}

// At a gain of 1.995262 the samples become 1.197158, -1.197158 and 0.598579. The make-up stage
// cuts the first to 1 but has no lower bound, so the negative one goes through to the limiter,
// which brings it to about 1.197158^(1/1000) = 1.00018 in size.
TEST_F (SignalPath, MakeupClampsAtPlusOneOnlyAndTheLimiterTakesTheRest)
{
    prepare (44100.0, 512);
    param (4).setValueNotifyingHost (1.0f);
    access.inputPeakDb() = -6.0f;
    access.outputPeakDb() = -12.0f;
    // Current value and target are both put at +6 dB, so the first sample already gets the full
    // gain. After preparation the smoother would otherwise climb from 0 over a tenth of a second.
    access.makeupGain().setCurrentAndTargetValue (juce::Decibels::decibelsToGain (6.0f));

    auto block = blockOf ({ { 0.6f, -0.6f, 0.3f } });
    access.applyFinalGain (block);

    EXPECT_EQ (block.getSample (0, 0), 1.0f);
    EXPECT_NEAR (block.getSample (0, 1), -1.197158f, floatTolerance (1.197158f));
    EXPECT_NEAR (block.getSample (0, 2), 0.598579f, floatTolerance (0.598579f));

    access.applyLimiter (block);

    EXPECT_EQ (block.getSample (0, 0), 1.0f);
    EXPECT_NEAR (block.getSample (0, 1), -1.00018f, floatTolerance (1.00018f));
}

// A target one float step from the present one must not start the ramp again. The ramp has 4800
// steps, 0.1 s at 48 kHz; after 1000 skipped and 512 used by the block, 3288 are left. A restart
// would leave 4800 - 512 = 4288.
TEST_F (SignalPath, NearlyEqualMakeupTargetLeavesTheRampRunning)
{
    prepare (48000.0, 512);
    param (4).setValueNotifyingHost (1.0f);
    access.inputPeakDb() = -6.0f;
    access.outputPeakDb() = -12.0f;
    const auto target = juce::Decibels::decibelsToGain (6.0f);

    access.makeupGain().setTargetValue (std::nextafter (target, 0.0f));
    access.makeupGain().skip (1000);

    auto block = musicBlock (2, 512, 0.1f);
    access.applyFinalGain (block);

    // A copy, so that counting the remaining steps does not move the processor's own smoother.
    auto rest = access.makeupGain();
    int stepsLeft = 0;

    for (; rest.isSmoothing(); ++stepsLeft)
        rest.getNextValue();

    EXPECT_EQ (stepsLeft, 4800 - 1000 - 512);
}

// While make-up is on, the output gain's smoother is not advanced at all, so its ramp waits where
// it stands.
TEST_F (SignalPath, MakeupOnLeavesTheOutputGainStill)
{
    prepare (48000.0, 512);
    setReal (3, 12.0f);
    // The new value only becomes the smoother's target when the pending changes are collected,
    // which has to happen here because no whole block is processed.
    access.collectParameterChanges();
    ASSERT_TRUE (access.outputGain().isSmoothing());
    const auto before = access.outputGain().getCurrentValue();

    param (4).setValueNotifyingHost (1.0f);
    auto block = musicBlock (2, 256, 0.5f);
    access.applyFinalGain (block);

    EXPECT_EQ (access.outputGain().getCurrentValue(), before);
    EXPECT_TRUE (access.outputGain().isSmoothing());
}

TEST_F (SignalPath, MakeupOffPresetsTheMakeupSmootherWithoutARamp)
{
    prepare (48000.0, 512);

    // With make-up off the smoother is set to minus the size of the difference, so both orders
    // give -6 dB, or 0.501187. With make-up on, the first pair would ask for +6 dB instead.
    const std::pair<float, float> peaks[] = { { -6.0f, -12.0f }, { -12.0f, -6.0f } };

    for (auto [inputDb, mixDb] : peaks)
    {
        // Starts a ramp towards another value; without it, the check that nothing is smoothing
        // could pass on a smoother that was never touched.
        access.makeupGain().setTargetValue (0.9f);
        access.inputPeakDb() = inputDb;
        access.outputPeakDb() = mixDb;
        auto block = musicBlock (2, 64, 0.5f);
        const auto input = block;
        access.applyFinalGain (block);

        EXPECT_FALSE (access.makeupGain().isSmoothing());
        EXPECT_NEAR (access.makeupGain().getCurrentValue(), 0.501187f, floatTolerance (0.501187f));
        EXPECT_EQ (access.makeupGain().getTargetValue(), access.makeupGain().getCurrentValue());
        expectSameSamples (block, input);  // Output at 0 dB
    }
}

// With a ratio of 1000 above 0 dB, an input of 2 comes out at 2^(1/1000) = 1.000693, so the limit
// is slightly above 1. Samples up to 1 keep their value. The rows share one limiter: its 0.005 ms
// release is shorter than a sample period at 44.1 kHz (0.0227 ms), so a loud row hardly reaches
// the next.
TEST_F (SignalPath, LimiterHoldsTheBlockAtZeroDecibels)
{
    prepare (44100.0, 512);

    struct Row { float in, out; };
    const Row rows[] = { { 2.0f, 1.000693f }, { -2.0f, -1.000693f }, { 0.999f, 0.999f }, { 1.0f, 1.0f } };

    for (const auto& row : rows)
    {
        auto block = blockOf ({ { row.in }, { row.in } });
        access.applyLimiter (block);
        EXPECT_NEAR (block.getSample (0, 0), row.out, floatTolerance (row.out)) << row.in;
        EXPECT_EQ (block.getSample (1, 0), block.getSample (0, 0));
    }

    // Asked for exactly this time: below the threshold the gain has to be 1 to the last bit.
    auto quiet = blockOf ({ { 0.999f } });
    access.applyLimiter (quiet);
    EXPECT_EQ (quiet.getSample (0, 0), 0.999f);
}

TEST_F (SignalPath, SampleRateChangeWithoutActivationResetsTheSmoothersOnly)
{
    setReal (0, 6.0f);
    param (4).setValueNotifyingHost (1.0f);
    prepare (44100.0, 512);

    // 40 * 512 = 20480 samples, far more than the 4410 steps of the make-up ramp at 44.1 kHz, so
    // the gain has left 0 before the rate changes.
    for (int i = 0; i < 40; ++i)
    {
        auto block = musicBlock (2, 512, 0.5f, i * 512);
        process (block);
    }

    ASSERT_GT (access.makeupGain().getCurrentValue(), 0.5f);
    access.drywetSmoothed().setTargetValue (0.8f);  // a ramp under way when the rate changes

    // Sets only the rate. Without prepareToPlay, the next block itself has to notice the change.
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    auto block = musicBlock (2, 512, 0.5f, 40 * 512);
    process (block);

    EXPECT_EQ (access.lastSampleRate(), 48000.0f);
    EXPECT_EQ (access.spec().sampleRate, 48000.0);
    // The short ramps last 1 ms, which is 48 steps at 48 kHz, and the make-up ramp 0.1 s, which is
    // 4800.
    EXPECT_EQ (rampLengthOf (access.inputGain()), 48);
    EXPECT_EQ (rampLengthOf (access.drywetSmoothed()), 48);
    EXPECT_EQ (rampLengthOf (access.outputGain()), 48);
    EXPECT_EQ (rampLengthOf (access.makeupGain()), 4800);
    EXPECT_TRUE (smootherRestsAt (access.inputGain(), juce::Decibels::decibelsToGain (6.0f)));
    // The mix rests at the parameter's value of 0.5 and not at the 0.8 set on the smoother by
    // hand: the reset starts from the parameters and drops the ramp.
    EXPECT_TRUE (smootherRestsAt (access.drywetSmoothed(), 0.5f));

    // The make-up gain restarted from 0: the output fades in again.
    const auto target = access.makeupGain().getTargetValue();
    // One block has taken 512 of the 4800 steps from 0, about 10.7 % of the target. The first
    // sample got a single step, 1/4800 of it, which is why it is almost silent.
    EXPECT_NEAR (access.makeupGain().getCurrentValue(), target * 512.0f / 4800.0f, 1.0e-5f);
    EXPECT_LT (std::abs (block.getSample (0, 0)), 0.001f);
}

TEST_F (SignalPath, SampleRateChangeKeepsTheLimiterCoefficients)
{
    // At 192 kHz the envelope's release lasts long enough to show in the output.
    auto runAfter = [] (double preparedRate, double hostRate)
    {
        SorvelAudioProcessor p;
        auto& drywet = *p.getParameterList()[2];
        // A mix of 0 takes the samples to the limiter unshaped, so differences between the runs
        // come from the limiter alone.
        drywet.setValueNotifyingHost (0.0f);
        prepareLikeTheHost (p, preparedRate, 4);
        p.setRateAndBufferSizeDetails (hostRate, 4);

        juce::MidiBuffer midi;
        // The 2.0 charges the envelope and the lower samples after it let it fall, so the second
        // sample depends on the release coefficient.
        auto block = blockOf ({ { 2.0f, 1.5f, 1.5f, 1.2f } });
        p.processBlock (block, midi);
        return block;
    };

    const auto kept = runAfter (192000.0, 44100.0);
    const auto unchanged = runAfter (192000.0, 192000.0);
    const auto freshAt44k = runAfter (44100.0, 44100.0);

    expectSameSamples (kept, unchanged);
    // Shows that the comparison above can fail: with coefficients for 44.1 kHz the second sample
    // is different.
    EXPECT_NE (kept.getSample (0, 1), freshAt44k.getSample (0, 1));
}

TEST_F (SignalPath, PullDownRateIsNotTakenForANewRateInEveryBlock)
{
    // The stored rate is a float, so comparing it with the host's double would find a difference
    // in each block and restart the smoothers every time. Both have to be compared as floats.
    const double rate = 48000.0 * 1000.0 / 1001.0;  // 47952.05 Hz, which a float cannot hold
    prepare (rate, 256);
    // Makes sure of the premise: with a rate that a float holds exactly, this test would prove
    // nothing.
    ASSERT_NE ((double) access.lastSampleRate(), rate);

    access.drywetSmoothed().setTargetValue (0.9f);  // 47 steps
    auto block = musicBlock (2, 16, 0.5f);
    process (block);

    EXPECT_TRUE (access.drywetSmoothed().isSmoothing());
    // One millisecond at this rate is 47.95 samples, rounded down to 47 steps. After 16 of them
    // the mix is 0.5 + 16 * 0.4 / 47 = 0.63617; a restart would have left it resting at 0.5.
    EXPECT_NEAR (access.drywetSmoothed().getCurrentValue(), 0.5f + 16.0f * 0.4f / 47.0f, 1.0e-6f);
}

// A new block length must not be handled like a new rate. That would reset the input gain to its
// parameter's value and end the ramp set here.
TEST_F (SignalPath, ShorterBlockOnlyUpdatesTheBlockLength)
{
    prepare (48000.0, 512);
    access.inputGain().setTargetValue (2.0f);  // 48 steps

    auto shortBlock = musicBlock (2, 16, 0.5f);
    process (shortBlock);

    EXPECT_EQ (access.spec().maximumBlockSize, 16u);
    EXPECT_EQ (access.lastBlockSize(), 16.0f);
    EXPECT_EQ (access.spec().sampleRate, 48000.0);
    EXPECT_EQ (access.lastSampleRate(), 48000.0f);
    EXPECT_EQ (access.spec().numChannels, 2u);

    // The ramp runs on: 16 steps skipped, one more for the block's end gain.
    EXPECT_TRUE (access.inputGain().isSmoothing());
    EXPECT_NEAR (access.inputGain().getCurrentValue(), 1.0f + 17.0f / 48.0f, 1.0e-6f);
}

TEST_F (SignalPath, EmptyBlockMovesTheGainsOneStep)
{
    // The make-up setting decides whether the output gain moves: its smoother is advanced only
    // with make-up off.
    for (bool makeupOn : { false, true })
    {
        SorvelAudioProcessor p;
        SorvelAudioProcessorTestAccess a { p };
        p.getParameterList()[4]->setValueNotifyingHost (makeupOn ? 1.0f : 0.0f);
        prepareLikeTheHost (p, 48000.0, 512);

        // Set after preparation, because the parameter change above also asks for a peak reset,
        // which would wipe these values if it were still pending.
        a.inputPeakDb() = -7.0f;
        a.outputPeakDb() = -9.0f;
        a.inputGain().setTargetValue (2.0f);
        a.outputGain().setTargetValue (2.0f);

        juce::AudioBuffer<float> empty (2, 0);
        p.processBlock (empty, midi);

        EXPECT_EQ (a.inputPeakDb(), -7.0f);
        EXPECT_EQ (a.outputPeakDb(), -9.0f);
        // An empty block skips 0 steps but still takes the one for its end gain, so 1/48 of the
        // way from 1 to 2 is covered.
        EXPECT_FLOAT_EQ (a.inputGain().getCurrentValue(), 1.0f + 1.0f / 48.0f);
        EXPECT_FLOAT_EQ (a.outputGain().getCurrentValue(), makeupOn ? 1.0f : 1.0f + 1.0f / 48.0f) << makeupOn;

        auto next = musicBlock (2, 512, 0.5f);
        p.processBlock (next, midi);
        EXPECT_TRUE (allFinite (next));
        EXPECT_EQ (a.lastBlockSize(), 512.0f);
    }
}

// Neither processor here gets a prepareToPlay. In the second half the exact comparison at a level
// of 1.5 is what shows that the limiter is left out, as it would bring such a peak down to about
// 1.0004.
TEST_F (SignalPath, BlockBeforePreparationRunsWithoutTheLimiter)
{
    // No rate known yet: the construction state applies, with an output gain of 0.
    auto silentBlock = musicBlock (2, 256, 1.5f);
    process (silentBlock);

    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (silentBlock.getMagnitude (c, 0, 256), 0.0f);

    // With the rate set (as JUCE's client does at creation) the block sets the smoothers up
    // from the parameters and passes unlimited.
    SorvelAudioProcessor p;
    p.getParameterList()[2]->setValueNotifyingHost (0.0f);
    p.setPlayConfigDetails (2, 2, 44100.0, 1024);

    auto block = musicBlock (2, 256, 1.5f);
    const auto input = block;
    p.processBlock (block, midi);

    expectSameSamples (block, input);
}

// The limiter keeps an envelope for each prepared channel, here two, so it may not be run on
// channels 2 and 3. Those keep their full level of 2, while the first two are held at 1.000693.
TEST_F (SignalPath, ChannelsBeyondThePreparedCountPassUnlimited)
{
    param (2).setValueNotifyingHost (0.0f);
    prepare (44100.0, 512);
    ASSERT_EQ (access.spec().numChannels, 2u);

    auto block = blockOf ({ { 2.0f, 0.5f }, { -2.0f, 0.5f }, { 2.0f, 0.5f }, { -2.0f, 0.5f } });
    process (block);

    EXPECT_NEAR (block.getSample (0, 0), 1.000693f, floatTolerance (1.000693f));
    EXPECT_NEAR (block.getSample (1, 0), -1.000693f, floatTolerance (1.000693f));
    EXPECT_EQ (block.getSample (2, 0), 2.0f);
    EXPECT_EQ (block.getSample (3, 0), -2.0f);
    EXPECT_EQ (block.getSample (3, 1), 0.5f);

    // Fewer channels than prepared must work too, and the one that is there is still limited.
    auto mono = blockOf ({ { 2.0f, 0.5f } });
    process (mono);
    EXPECT_NEAR (mono.getSample (0, 0), 1.000693f, floatTolerance (1.000693f));
}

TEST_F (SignalPath, OutputChannelsWithoutInputAreCleared)
{
    processor.setPlayConfigDetails (1, 2, 48000.0, 512);
    processor.prepareToPlay (48000.0, 512);

    // Both channels are filled, so silence in the second shows that it was cleared and not merely
    // left empty.
    auto both = musicBlock (2, 512, 0.5f);
    process (both);
    EXPECT_EQ (both.getMagnitude (1, 0, 512), 0.0f);
    EXPECT_GT (both.getMagnitude (0, 0, 512), 0.1f);

    // A buffer narrower than the output bus: nothing to clear, and nothing written past it.
    auto narrow = musicBlock (1, 512, 0.5f);
    process (narrow);
    EXPECT_GT (narrow.getMagnitude (0, 0, 512), 0.1f);
}

// The peaks, the make-up gain and the limiter's envelope all outlive a block, so one bad sample
// could spoil everything after it. The infinite rows with a mix of 0 or 1 also cover infinity
// times 0, which is NaN.
TEST_F (SignalPath, NonFiniteSampleLeavesNothingNonFiniteForTheNextBlock)
{
    struct Row { float poison; bool makeupOn; float drywet; };
    const Row rows[] = { { notANumber, false, 0.5f }, { infinity, false, 0.5f }, { -infinity, false, 0.5f },
                         { notANumber, true, 0.5f },  { infinity, true, 0.5f },  { -infinity, true, 0.5f },
                         { infinity, true, 1.0f },  { -infinity, true, 0.0f } };

    for (const auto& row : rows)
    {
        auto run = [&row, this] (bool poisoned)
        {
            SorvelAudioProcessor p;
            SorvelAudioProcessorTestAccess a { p };
            p.getParameterList()[4]->setValueNotifyingHost (row.makeupOn ? 1.0f : 0.0f);
            p.getParameterList()[2]->setValueNotifyingHost (row.drywet);
            prepareLikeTheHost (p, 48000.0, 512);

            auto first = musicBlock (2, 512, 0.5f);
            // The comparison run has 0 at this place. A skipped non-finite sample and a zero both
            // leave the peaks unraised, so the two runs should go on with the same levels.
            first.setSample (0, 100, poisoned ? row.poison : 0.0f);
            p.processBlock (first, midi);

            EXPECT_TRUE (std::isfinite (a.inputPeakDb()) && std::isfinite (a.outputPeakDb()));
            EXPECT_TRUE (std::isfinite (a.makeupGain().getCurrentValue()) && std::isfinite (a.makeupGain().getTargetValue()));

            juce::AudioBuffer<float> later (2, 512);

            // The last block is the one returned and compared. By then 5 * 512 = 2560 samples have
            // passed, fewer than the 4800 steps of the make-up ramp, so a gain that went another
            // way in the poisoned run would still show.
            for (int i = 0; i < 4; ++i)
            {
                later = musicBlock (2, 512, 0.5f, 512 * (i + 1));
                p.processBlock (later, midi);
            }

            return later;
        };

        const auto afterPoison = run (true);
        const auto reference = run (false);

        EXPECT_TRUE (allFinite (afterPoison)) << row.poison << " makeup " << row.makeupOn;
        expectSameSamples (afterPoison, reference);
    }
}

TEST_F (SignalPath, DenormalsAreFlushedAndTheControlWordIsRestored)
{
    param (2).setValueNotifyingHost (0.0f);
    prepare (48000.0, 512);

    const auto saved = _mm_getcsr();

    // The caller's floating-point control word must not change the result, and must come back as
    // it was. The whole word is compared, including the exception flags that the arithmetic may
    // raise.
    for (auto callerCsr : { 0x1F80u, 0x1F80u | 0x8040u, 0x1F80u | 0x6000u })
    {
        _mm_setcsr (callerCsr);
        // 1.0e-40 is subnormal, and with a mix of 0 it would otherwise pass through unchanged.
        auto block = blockOf ({ { 1.0e-40f, 0.25f } });
        process (block);
        const auto after = _mm_getcsr();
        // Restored before the checks, so that they and the rest of the test program run under the
        // thread's own settings. The result has to be read first.
        _mm_setcsr (saved);

        EXPECT_EQ (after, callerCsr);
        EXPECT_EQ (block.getSample (0, 0), 0.0f);
        EXPECT_EQ (block.getSample (0, 1), 0.25f);
    }
}
