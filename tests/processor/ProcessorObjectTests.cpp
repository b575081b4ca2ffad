/*
 * Covers the processor as an object in its host's hands: fixed answers, the single program, the
 * buses, the state right after construction and the factory function. Several tests turn on which
 * thread runs the constructor. On the message thread the initial parameter updates have arrived by
 * the time it returns; on another thread they are posted and arrive once the message loop is
 * dispatched. Those tests therefore run the loop by hand and compare the private state before and
 * after.
 */
#include <gtest/gtest.h>

#include "common/ProcessorTestAccess.h"

// JUCE's plug-in wrappers obtain the processor through a function of this name, so name and
// signature are fixed.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

using Layout = juce::AudioProcessor::BusesLayout;

TEST (ProcessorObject, FixedAnswers)
{
    SorvelAudioProcessor processor;

    EXPECT_EQ (processor.getName(), "Korvane Studio Ryx Saturator");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());
    EXPECT_EQ (processor.getBypassParameter(), nullptr);
}

TEST (ProcessorObject, OneUnnamedProgramIgnoresEveryIndex)
{
    SorvelAudioProcessor processor;

    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);

    // Index 7 is beyond the single program and is ignored without an error; renaming has no effect
    // either, with a valid index or a negative one.
    processor.setCurrentProgram (7);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (3), juce::String());
    EXPECT_EQ (processor.getProgramName (0), juce::String());

    processor.changeProgramName (0, "Loud");
    processor.changeProgramName (-2, "Louder");
    EXPECT_EQ (processor.getProgramName (0), juce::String());
}

TEST (ProcessorObject, DefaultBuses)
{
    SorvelAudioProcessor processor;

    // Asserted because the bus pointers are dereferenced below.
    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getBus (true, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (processor.getBus (false, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
}

TEST (ProcessorObject, AcceptsEveryLayoutItself)
{
    SorvelAudioProcessor processor;
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto surround = juce::AudioChannelSet::create5point1();

    // checkBusesLayoutSupported compares the bus counts before it asks the processor, so the loop
    // gives each layout one input and one output bus. A disabled input still counts as a bus.
    const std::pair<juce::AudioChannelSet, juce::AudioChannelSet> layouts[] = {
        { stereo, stereo }, { mono, mono }, { mono, stereo }, { stereo, mono },
        { surround, surround }, { juce::AudioChannelSet::disabled(), stereo },
    };

    for (const auto& [in, out] : layouts)
    {
        Layout layout;
        layout.inputBuses.add (in);
        layout.outputBuses.add (out);
        EXPECT_TRUE (processor.checkBusesLayoutSupported (layout)) << in.getDescription() << " / " << out.getDescription();
    }
}

TEST (ProcessorObject, ConstructedStateOnTheMessageThread)
{
    SorvelAudioProcessor processor;
    SorvelAudioProcessorTestAccess access (processor);

    // The member already holds the parameter's default of 0. The off-thread test below sees 0.5 at
    // this point.
    EXPECT_EQ (access.texture(), 0.0f);
    EXPECT_FALSE (access.autoMakeup());
    EXPECT_EQ (access.inputPeakDb(), -100.0f);
    EXPECT_EQ (access.outputPeakDb(), -100.0f);
    EXPECT_EQ (access.lastSampleRate(), 0.0f);
    EXPECT_EQ (access.lastBlockSize(), 0.0f);

    // The smoothers stand at 0 until a rate is known, so a block processed in this state comes out
    // silent.
    for (auto* smoother : { &access.makeupGain(), &access.drywetSmoothed(), &access.inputGain(), &access.outputGain() })
        EXPECT_TRUE (smootherRestsAt (*smoother, 0.0f));

    // The hand-over holds no target for the three gain and mix smoothers until a callback runs.
    access.collectParameterChanges();
    for (auto* smoother : { &access.drywetSmoothed(), &access.inputGain(), &access.outputGain() })
        EXPECT_TRUE (smootherRestsAt (*smoother, 0.0f));

    EXPECT_EQ (access.dryBuffer().getNumChannels(), 0);
    EXPECT_EQ (access.dryBuffer().getNumSamples(), 0);
}

namespace
{
    /** Runs a function on a thread of its own and waits for it. */
    void runOnOtherThread (std::function<void()> fn)
    {
        // Owns the function, so its captures live as long as the thread object. What the function
        // captures by reference stays valid because the caller blocks until the thread ends.
        struct Runner : juce::Thread
        {
            explicit Runner (std::function<void()> f) : juce::Thread ("other"), work (std::move (f)) {}
            void run() override { work(); }
            std::function<void()> work;
        };

        Runner runner (std::move (fn));
        runner.startThread();
        // A failed assertion leaves this helper but not the calling test, which carries on. The
        // wait is bounded at ten seconds.
        ASSERT_TRUE (runner.waitForThreadToExit (10000));
    }
}

TEST (ProcessorObject, InitialUpdatesArriveLaterWhenConstructedOffTheMessageThread)
{
    std::unique_ptr<SorvelAudioProcessor> processor;
    runOnOtherThread ([&] { processor = std::make_unique<SorvelAudioProcessor>(); });

    SorvelAudioProcessorTestAccess access (*processor);
    // 0.5 is what the member holds before the first update, not the parameter's default, so it
    // shows that no texture callback has run yet.
    EXPECT_EQ (access.texture(), 0.5f);
    EXPECT_FALSE (access.autoMakeup());
    EXPECT_EQ (access.peakResetRequests(), 0u);

    // Posted updates run inside this call, so the test itself has to be on the message thread.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    EXPECT_EQ (access.texture(), 0.0f);
    EXPECT_FALSE (access.autoMakeup());
    // One round of initial updates makes two requests; a repeated delivery would show as a higher
    // count.
    EXPECT_EQ (access.peakResetRequests(), 2u);
}

TEST (ProcessorObject, DeletedBeforeDeliveryRunsNoCallback)
{
    // Constructed and deleted before the message thread runs: the posted initial updates
    // must be dropped with their attachments (an address-sanitized run would catch a late call).
    runOnOtherThread ([] { SorvelAudioProcessor processor; });

    // A second processor that stays alive proves that the loop below does deliver; without it the
    // test would pass even if nothing were dispatched.
    std::unique_ptr<SorvelAudioProcessor> survivor;
    runOnOtherThread ([&] { survivor = std::make_unique<SorvelAudioProcessor>(); });

    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (SorvelAudioProcessorTestAccess (*survivor).peakResetRequests(), 2u);
}

TEST (ProcessorObject, CreatePluginFilterMakesAProcessor)
{
    // The factory returns a raw pointer that the caller owns.
    std::unique_ptr<juce::AudioProcessor> p (createPluginFilter());
    ASSERT_NE (dynamic_cast<SorvelAudioProcessor*> (p.get()), nullptr);
    EXPECT_EQ (p->getParameters().size(), 5);
}
