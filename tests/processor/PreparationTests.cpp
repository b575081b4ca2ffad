/*
 * Checks the state that an activation or a change of sample rate leaves behind: ramp lengths,
 * resting values, limiter and dry buffer, reported latency, and which values win when updates are
 * still under way. Some tests call onSampleRateChanged directly to see that step alone; others go
 * through a full preparation, which also runs a timed silent pass and so moves the make-up gain
 * on. The internals are read through the access object.
 */
#include "SignalTestSupport.h"

#include <thread>

namespace
{
    using Preparation = ProcessorFixture;

    /** Counts the latency notifications that a processor sends to its listeners. */
    struct LatencyListener : juce::AudioProcessorListener
    {
        // The base class declares this pure virtual, so it needs a body even though parameter
        // changes don't matter here.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

        void audioProcessorChanged (juce::AudioProcessor* p, const ChangeDetails& details) override
        {
            // Other kinds of change arrive through the same callback and must not be counted.
            if (details.latencyChanged)
                notified.push_back (p->getLatencySamples());
        }

        // One entry per notification, in order of arrival, so a repeated notification shows as an
        // extra entry.
        std::vector<int> notified;
    };
}

TEST_F (Preparation, RampLengthsFollowTheSampleRate)
{
    struct Row { double rate; int makeupSteps, steps; };
    // The make-up gain ramps over 100 ms and the other smoothers over 1 ms, cut to whole steps:
    // 999 Hz gives 99.9 and 0.999, hence 99 and 0.
    const Row rows[] = { { 22050.0, 2205, 22 }, { 44100.0, 4410, 44 }, { 48000.0, 4800, 48 }, { 88200.0, 8820, 88 },
                         { 96000.0, 9600, 96 }, { 192000.0, 19200, 192 }, { 999.0, 99, 0 } };

    for (const auto& row : rows)
    {
        access.onSampleRateChanged (row.rate);

        EXPECT_EQ (rampLengthOf (access.makeupGain()), row.makeupSteps) << row.rate;
        EXPECT_EQ (rampLengthOf (access.drywetSmoothed()), row.steps) << row.rate;
        EXPECT_EQ (rampLengthOf (access.inputGain()), row.steps) << row.rate;
        EXPECT_EQ (rampLengthOf (access.outputGain()), row.steps) << row.rate;
        // Unlike the other smoothers, the make-up gain restarts from 0 and not from a parameter's
        // value.
        EXPECT_TRUE (smootherRestsAt (access.makeupGain(), 0.0f));
        EXPECT_EQ (access.lastSampleRate(), (float) row.rate);
        EXPECT_EQ (access.spec().sampleRate, row.rate);
    }
}

TEST_F (Preparation, SmoothersStandAtTheParametersValues)
{
    access.onSampleRateChanged (48000.0);
    EXPECT_TRUE (smootherRestsAt (access.inputGain(), 1.0f));
    EXPECT_TRUE (smootherRestsAt (access.outputGain(), 1.0f));
    EXPECT_TRUE (smootherRestsAt (access.drywetSmoothed(), 0.5f));

    struct Row { int index; float value, gain; };
    // Gain and Output are in decibels and become linear factors: -12 dB is 10^(-12 / 20) =
    // 0.251189. Drywet is taken as it is.
    const Row rows[] = { { 0, -12.0f, 0.251189f }, { 0, 24.0f, 15.848933f }, { 3, -18.0f, 0.125893f },
                         { 3, 18.0f, 7.943283f }, { 2, 0.25f, 0.25f } };

    for (const auto& row : rows)
    {
        // No block runs between the two calls, so the new value must come from the parameter
        // itself, not from a change collected by processBlock.
        setReal (row.index, row.value);
        access.onSampleRateChanged (48000.0);

        auto& smoother = row.index == 0 ? access.inputGain() : row.index == 3 ? access.outputGain() : access.drywetSmoothed();
        EXPECT_FALSE (smoother.isSmoothing()) << row.index;
        EXPECT_EQ (smoother.getTargetValue(), smoother.getCurrentValue());
        EXPECT_NEAR (smoother.getCurrentValue(), row.gain, floatTolerance (row.gain)) << row.index << " at " << row.value;
    }
}

TEST_F (Preparation, SetsUpTheSpecAndTheLimiter)
{
    prepare (44100.0, 512);

    EXPECT_EQ (access.spec().sampleRate, 44100.0);
    EXPECT_EQ (access.spec().maximumBlockSize, 512u);
    EXPECT_EQ (access.spec().numChannels, 2u);
    EXPECT_EQ (access.lastSampleRate(), 44100.0f);
    EXPECT_EQ (access.lastBlockSize(), 512.0f);
    EXPECT_EQ (access.dryBuffer().getNumChannels(), 2);
    EXPECT_EQ (access.dryBuffer().getNumSamples(), 512);

    // Threshold 0 dB, ratio 1000 and a near-instant attack: a lone spike is held at once.
    auto spike = blockOf ({ { 0.5f, 4.0f, 0.5f }, { 0.0f, -4.0f, 0.0f } });
    access.applyLimiter (spike);
    EXPECT_EQ (spike.getSample (0, 0), 0.5f);
    // Above the threshold the level in decibels is divided by the ratio, so 4 becomes 4^(1/1000),
    // about 1.0014. The sign is kept, as the next line shows.
    EXPECT_NEAR (spike.getSample (0, 1), std::pow (4.0f, 0.001f), floatTolerance (1.0f));
    EXPECT_NEAR (spike.getSample (1, 1), -std::pow (4.0f, 0.001f), floatTolerance (1.0f));
    // An exact 0.5 right after the spike means that at 44.1 kHz the envelope is back below the
    // threshold within one sample.
    EXPECT_EQ (spike.getSample (0, 2), 0.5f);
}

TEST_F (Preparation, MonoLayoutPreparesOneLimiterChannel)
{
    // The channel count has to be set first, since prepareToPlay is given just the rate and the
    // block size.
    processor.setPlayConfigDetails (1, 1, 44100.0, 256);
    processor.prepareToPlay (44100.0, 256);

    EXPECT_EQ (access.spec().numChannels, 1u);
    EXPECT_EQ (access.dryBuffer().getNumChannels(), 1);
}

TEST_F (Preparation, TimingPassLeavesTheMakeupGainAsASilentBlockDoes)
{
    struct Row { bool makeupOn; float makeup, tolerance; };
    // With make-up on, the silent pass of 512 samples takes the gain part of the way from 0 to 1
    // on a ramp of 4410 steps: 512 / 4410 = 0.1161. With it off, the gain stands at exactly 1.
    const Row rows[] = { { false, 1.0f, 0.0f }, { true, 0.1161f, 1.0e-4f } };

    for (const auto& row : rows)
    {
        SorvelAudioProcessor p;
        SorvelAudioProcessorTestAccess a { p };
        p.getParameterList()[4]->setValueNotifyingHost (row.makeupOn ? 1.0f : 0.0f);
        prepareLikeTheHost (p, 44100.0, 512);

        EXPECT_NEAR (a.makeupGain().getCurrentValue(), row.makeup, row.tolerance) << row.makeupOn;
        EXPECT_EQ (a.makeupGain().isSmoothing(), row.makeupOn);
        // Silence reads as the -100 dB floor, so the timing pass leaves no peak that the first
        // real block would inherit.
        EXPECT_EQ (a.inputPeakDb(), -100.0f);
        EXPECT_EQ (a.outputPeakDb(), -100.0f);
    }
}

TEST (Latency, IsTheTruncatedProductOfTimeAndRate)
{
    struct Row { juce::int64 ticks, ticksPerSecond; double rate; int latency; };
    // The fraction is dropped, not rounded: 20 ticks make 0.96 samples and give 0, 21 make 1.008
    // and give 1. Dividing the ticks as integers would lose any time shorter than a second.
    const Row rows[] = {
        { 300, 1000000, 48000.0, 14 },          // 0.3 ms: 14.4 samples
        { 900000, 3000000000, 48000.0, 14 },    // the same time on a faster counter
        { 20, 1000000, 48000.0, 0 },            // less than a sample period
        { 21, 1000000, 48000.0, 1 },
        { 0, 1000000, 44100.0, 0 },
        { 1000000, 1000000, 44100.0, 44100 },
        { 2500, 1000000, 192000.0, 480 },
    };

    for (const auto& row : rows)
        EXPECT_EQ (SorvelAudioProcessor::latencyFromTicks (row.ticks, row.ticksPerSecond, row.rate), row.latency)
            << row.ticks << " ticks at " << row.ticksPerSecond << "/s, " << row.rate << " Hz";
}

TEST_F (Preparation, HostHearsOfTheLatencyOnlyWhenItChanges)
{
    LatencyListener listener;
    processor.addListener (&listener);

    // At 1 Hz no pass lasts a sample, so the latency stays 0 and nothing is sent.
    for (int i = 0; i < 3; ++i)
        prepare (1.0, 512);

    EXPECT_TRUE (listener.notified.empty());
    EXPECT_EQ (processor.getLatencySamples(), 0);

    // At 1 GHz any pass lasts many samples: the host hears of each change and only of changes.
    std::vector<int> changes;
    auto previous = processor.getLatencySamples();

    // The latency goes from 0 to a large value and back to 0, stays there, then rises again. The
    // two neighbouring passes at 1 GHz may or may not measure the same time.
    for (double rate : { 1.0e9, 1.0e9, 1.0, 1.0, 1.0e9 })
    {
        prepare (rate, 65536);
        const auto latency = processor.getLatencySamples();

        if (latency != previous)
            changes.push_back (latency);

        previous = latency;

        if (rate > 1.0)
            EXPECT_GT (latency, 0);
    }

    // Measured times vary from run to run, so the expected list is built from the latencies read
    // after each preparation rather than from fixed numbers.
    EXPECT_EQ (listener.notified, changes);
    // Three changes are certain: up, down to 0, and up again. A fourth comes if the two passes at
    // 1 GHz differ.
    EXPECT_GE (changes.size(), 3u);
    // The listener is local and the processor belongs to the fixture, which outlives it, so it
    // must be removed before the test ends.
    processor.removeListener (&listener);
}

TEST_F (Preparation, ReactivationStartsAfreshButKeepsThePeaks)
{
    // At 192 kHz the limiter's envelope outlives a sample, so a state left over would show.
    param (2).setValueNotifyingHost (0.0f);
    prepare (192000.0, 64);

    auto loud = musicBlock (2, 64, 3.0f);
    process (loud);
    setReal (0, 12.0f);
    // Collecting the change starts the input gain's ramp towards 12 dB; no block follows, so the
    // ramp is still under way at the release below.
    access.collectParameterChanges();
    access.inputPeakDb() = -3.0f;
    access.outputPeakDb() = -5.0f;
    // Without a running ramp the checks after the release and the new activation would prove
    // nothing.
    ASSERT_TRUE (access.inputGain().isSmoothing());

    const auto gainBefore = access.inputGain().getCurrentValue();
    // Releasing leaves the gain and its ramp as they were; it is the next preparation that puts
    // the smoother at its target.
    processor.releaseResources();
    EXPECT_EQ (access.inputGain().getCurrentValue(), gainBefore);
    EXPECT_TRUE (access.inputGain().isSmoothing());

    prepare (192000.0, 64);

    EXPECT_TRUE (smootherRestsAt (access.inputGain(), juce::Decibels::decibelsToGain (12.0f)));
    EXPECT_EQ (access.inputPeakDb(), -3.0f);
    EXPECT_EQ (access.outputPeakDb(), -5.0f);
    // The make-up gain is preset from the held peaks: -5 - (-3) = -2 dB, a factor of about 0.794.
    EXPECT_TRUE (smootherRestsAt (access.makeupGain(), juce::Decibels::decibelsToGain (-2.0f)));

    // Apart from the held peaks, which only preset the make-up gain here, the next block
    // gives what a new instance gives.
    SorvelAudioProcessor fresh;
    fresh.getParameterList()[2]->setValueNotifyingHost (0.0f);
    // The new instance needs the same Drywet and Gain before it is prepared, or its smoothers
    // would rest elsewhere and the outputs would differ.
    fresh.getParameterList()[0]->setValueNotifyingHost (param (0).getValue());
    prepareLikeTheHost (fresh, 192000.0, 64);

    auto again = musicBlock (2, 64, 3.0f, 64);
    // Copied before processing, because process works in place and would overwrite the input.
    auto reference = again;
    process (again);
    fresh.processBlock (reference, midi);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ (again.getSample (c, i), reference.getSample (c, i)) << c << ", " << i;
}

TEST_F (Preparation, ValuesStillInTheMailboxesGiveWayToTheParameters)
{
    // Set on another thread, as a host's automation is: the update is posted, not yet delivered.
    auto setFromAnotherThread = [] (juce::RangedAudioParameter& p, float real)
    {
        // The join makes sure the parameter already holds the new value on return, while its
        // posted update still waits for the message loop.
        std::thread ([&] { p.setValueNotifyingHost (p.convertTo0to1 (real)); }).join();
    };

    enum class Start { activation, rateChange };

    for (const auto start : { Start::activation, Start::rateChange })
    {
        SorvelAudioProcessor fresh;
        SorvelAudioProcessorTestAccess state { fresh };
        auto& list = fresh.getParameterList();

        // A rate change needs a processor already active at another rate, here 44.1 kHz before the
        // 48 kHz set below.
        if (start == Start::rateChange)
            prepareLikeTheHost (fresh, 44100.0, 512);

        // Delivered at once on this thread: each target waits in its mailbox for the next block.
        list[0]->setValueNotifyingHost (list[0]->convertTo0to1 (-12.0f));
        list[2]->setValueNotifyingHost (0.25f);
        list[3]->setValueNotifyingHost (list[3]->convertTo0to1 (-18.0f));

        // From here the mailboxes hold -12 dB, 0.25 and -18 dB, while the parameters hold 24 dB,
        // 0.75 and 18 dB.
        setFromAnotherThread (*list[0], 24.0f);
        setFromAnotherThread (*list[2], 0.75f);
        setFromAnotherThread (*list[3], 18.0f);

        if (start == Start::activation)
        {
            prepareLikeTheHost (fresh, 48000.0, 512);
        }
        else
        {
            // This only records the new rate; the block that follows has to notice it and set the
            // smoothers again.
            fresh.setRateAndBufferSizeDetails (48000.0, 512);
            auto block = musicBlock (2, 512, 0.5f);
            fresh.processBlock (block, midi);
        }

        const auto at = start == Start::activation ? "after activation" : "after a rate change";
        // Had the mailbox won, the gain would be at or heading for 0.251 instead of resting at
        // about 15.85.
        EXPECT_TRUE (smootherRestsAt (state.inputGain(), juce::Decibels::decibelsToGain (24.0f))) << at;
        EXPECT_TRUE (smootherRestsAt (state.drywetSmoothed(), 0.75f)) << at;
        EXPECT_TRUE (smootherRestsAt (state.outputGain(), juce::Decibels::decibelsToGain (18.0f))) << at;

        // The late delivery of the same values starts no ramp.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        // Takes up the delivered targets without running a block; as they equal the resting
        // values, the smoothers must stay still.
        state.collectParameterChanges();
        EXPECT_TRUE (smootherRestsAt (state.inputGain(), juce::Decibels::decibelsToGain (24.0f))) << at;
    }
}
