/*
 * Follows a parameter edit from setValueNotifyingHost to the values the processor works with, read
 * through the test access object. Gain, drywet and output targets and the peak levels are read
 * after collectParameterChanges; texture and the auto makeup flag are read straight after the
 * edit. An edit from another thread also needs the message loop to run before it is collected. No
 * test here prepares the processor, so the smoothers jump to a new target unless the test sets a
 * ramp length with reset.
 */
#include <gtest/gtest.h>

#include "common/ProcessorTestAccess.h"

namespace
{
    struct CallbackTest : ::testing::Test
    {
        SorvelAudioProcessor processor;
        // Refers to processor, so it has to be declared after it.
        SorvelAudioProcessorTestAccess access { processor };

        juce::RangedAudioParameter& param (int index) { return *processor.getParameterList()[(size_t) index]; }

        void setReal (int index, float value)
        {
            // Takes a value in the parameter's own unit, such as dB, and sends it normalised, the
            // form in which a host's edit arrives.
            param (index).setValueNotifyingHost (param (index).convertTo0to1 (value));
        }
    };
}

TEST_F (CallbackTest, GainAndOutputTargetsAreLinearGains)
{
    struct Row { int index; float db; float gain; };
    // The gains are 10^(dB / 20), rounded to six digits: 24 dB gives 10^1.2 = 15.8489.
    const Row rows[] = { { 0, -12.0f, 0.251189f }, { 0, 0.0f, 1.0f }, { 0, 24.0f, 15.8489f },
                         { 3, -18.0f, 0.125893f }, { 3, 18.0f, 7.94328f }, { 3, 0.0f, 1.0f } };

    for (const auto& row : rows)
    {
        setReal (row.index, row.db);
        access.collectParameterChanges();

        auto& smoother = row.index == 0 ? access.inputGain() : access.outputGain();
        // The tolerance is relative because the table is rounded; the next check needs no
        // tolerance, as it repeats the formula in float.
        EXPECT_NEAR (smoother.getTargetValue(), row.gain, row.gain * 1.0e-5f) << row.db;
        EXPECT_EQ (smoother.getTargetValue(), std::pow (10.0f, row.db * 0.05f));

        // No ramp length before the first preparation: the value jumps to the target.
        EXPECT_TRUE (smootherRestsAt (smoother, smoother.getTargetValue()));
    }
}

TEST_F (CallbackTest, TextureIsStoredUnscaled)
{
    param (1).setValueNotifyingHost (1.0f);
    EXPECT_EQ (access.texture(), 100.0f);

    param (1).setValueNotifyingHost (0.375f);
    // 37.5 has an exact float form, so no tolerance is needed. Texture has no smoother to collect
    // into.
    EXPECT_EQ (access.texture(), 37.5f);
}

TEST_F (CallbackTest, DrywetTargetIsTheProportion)
{
    param (2).setValueNotifyingHost (0.25f);
    access.collectParameterChanges();
    EXPECT_TRUE (smootherRestsAt (access.drywetSmoothed(), 0.25f));
}

TEST_F (CallbackTest, AutoMakeupFlagFollowsTheSteppedValue)
{
    // The values alternate across the 0.5 threshold, so from the second case on the flag has to
    // change and a stuck flag fails.
    const std::pair<float, bool> cases[] = { { 0.49f, false }, { 0.5f, true }, { 0.2f, false }, { 1.0f, true } };

    for (auto [normalised, on] : cases)
    {
        param (4).setValueNotifyingHost (normalised);
        EXPECT_EQ (access.autoMakeup(), on) << normalised;
    }
}

TEST_F (CallbackTest, EveryCallbackResetsBothPeakLevels)
{
    for (int index = 0; index < 5; ++index)
    {
        // Set anew for each parameter and away from -100, so that the reset of this pass is what
        // shows.
        access.inputPeakDb() = -3.0f;
        access.outputPeakDb() = -6.0f;

        // Moves to the end of the range where the parameter is not yet, so the edit is a real
        // change whatever the default is.
        param (index).setValueNotifyingHost (param (index).getValue() == 1.0f ? 0.0f : 1.0f);
        access.collectParameterChanges();

        EXPECT_EQ (access.inputPeakDb(), -100.0f) << index;
        EXPECT_EQ (access.outputPeakDb(), -100.0f) << index;
    }
}

TEST_F (CallbackTest, NoResetMeansThePeakLevelsAreKept)
{
    // Takes up a reset that may still be pending from construction; otherwise the next call could
    // overwrite the levels set below.
    access.collectParameterChanges();
    access.inputPeakDb() = -3.0f;
    access.outputPeakDb() = -6.0f;

    access.collectParameterChanges();
    EXPECT_EQ (access.inputPeakDb(), -3.0f);
    EXPECT_EQ (access.outputPeakDb(), -6.0f);
}

TEST_F (CallbackTest, AnEqualTargetLeavesTheRunningRampButStillResetsThePeaks)
{
    // Gives the smoother a ramp of 48 steps and rests it at 1.0, which is 0 dB, so that the 6 dB
    // edit starts a ramp.
    access.inputGain().reset (48);
    access.inputGain().setCurrentAndTargetValue (1.0f);

    setReal (0, 6.0f);
    access.collectParameterChanges();
    ASSERT_TRUE (access.inputGain().isSmoothing());
    access.inputGain().skip (10);
    const float midRamp = access.inputGain().getCurrentValue();

    access.inputPeakDb() = -3.0f;
    // Sends the value the parameter already has: the callback still runs, but the target stays
    // equal.
    param (0).setValueNotifyingHost (param (0).getValue());
    access.collectParameterChanges();

    EXPECT_EQ (access.inputPeakDb(), -100.0f);
    EXPECT_EQ (access.inputGain().getCurrentValue(), midRamp);
    // 10 steps are done, so 37 more leave one and the last skip ends the ramp. A restarted ramp
    // would have 48 steps again and still be running.
    access.inputGain().skip (37);
    EXPECT_TRUE (access.inputGain().isSmoothing());
    access.inputGain().skip (1);
    EXPECT_FALSE (access.inputGain().isSmoothing());
}

TEST_F (CallbackTest, WithARampLengthANewTargetRampsFromTheCurrentValue)
{
    access.inputGain().reset (48);
    access.inputGain().setCurrentAndTargetValue (1.0f);

    setReal (0, 24.0f);
    access.collectParameterChanges();

    EXPECT_EQ (access.inputGain().getCurrentValue(), 1.0f);
    EXPECT_EQ (access.inputGain().getTargetValue(), std::pow (10.0f, 1.2f));
    access.inputGain().skip (47);
    EXPECT_TRUE (access.inputGain().isSmoothing());
    // The 48th step lands on the target itself, so the comparison can be exact in spite of the
    // steps added up before.
    EXPECT_EQ (access.inputGain().getNextValue(), std::pow (10.0f, 1.2f));
}

TEST_F (CallbackTest, ChangesFromAnotherThreadArriveAsOneCallbackWithTheNewestValue)
{
    access.collectParameterChanges();
    const auto resetsBefore = access.peakResetRequests();

    struct Automation : juce::Thread
    {
        explicit Automation (juce::RangedAudioParameter& p) : juce::Thread ("automation"), parameter (p) {}
        void run() override
        {
            // Two edits with no message loop running between them: they must merge into one
            // callback that sees 24 dB, and -12 dB is dropped.
            parameter.setValueNotifyingHost (parameter.convertTo0to1 (-12.0f));
            parameter.setValueNotifyingHost (parameter.convertTo0to1 (24.0f));
        }
        juce::RangedAudioParameter& parameter;
    } automation (param (0));

    automation.startThread();
    // Waits until both edits are made, so the checks below do not race with the thread.
    ASSERT_TRUE (automation.waitForThreadToExit (5000));

    // Not yet delivered: the processor still works with the previous target.
    access.collectParameterChanges();
    // 0.0 is the linear gain the smoother held before a callback reached it, not 0 dB, which would
    // be 1.0.
    EXPECT_EQ (access.inputGain().getTargetValue(), 0.0f);
    EXPECT_EQ (access.peakResetRequests(), resetsBefore);

    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    access.collectParameterChanges();

    // One more request for two edits shows that they were merged.
    EXPECT_EQ (access.peakResetRequests(), resetsBefore + 1);
    EXPECT_EQ (access.inputGain().getTargetValue(), std::pow (10.0f, 1.2f));
}
