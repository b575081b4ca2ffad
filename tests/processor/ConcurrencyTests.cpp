// Automation from the message thread and from a host thread while an audio thread runs blocks.
// Built with ThreadSanitizer, which fails the run on any data race in the hand-over.

#include "SignalTestSupport.h"

#include <atomic>
#include <thread>

namespace
{
    /** What JUCE's VST3 client does with a host's parameter change on the audio side. */
    void automate (juce::RangedAudioParameter& parameter, float normalised)
    {
        if (parameter.getValue() != normalised)
            parameter.setValueNotifyingHost (normalised);
    }

    void pumpMessages (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }
}

TEST (Concurrency, AllFiveParametersMoveWhileBlocksRun)
{
    SorvelAudioProcessor processor;
    SorvelAudioProcessorTestAccess access { processor };
    const auto& params = processor.getParameterList();

    prepareLikeTheHost (processor, 48000.0, 256);

    std::atomic<bool> running { true };
    std::atomic<bool> hostAutomating { true };
    std::atomic<int> blocksDone { 0 };

    std::thread audio ([&]
    {
        juce::MidiBuffer midi;
        const int sizes[] = { 256, 128, 1, 0, 200, 256 };

        for (int n = 0; running.load(); ++n)
        {
            // A host that changes its rate without a new activation, now and then.
            if (n % 97 == 96)
                processor.setRateAndBufferSizeDetails (n % 2 == 0 ? 44100.0 : 48000.0, 256);

            auto block = musicBlock (2, sizes[n % 6], 0.8f, n * 256);
            processor.processBlock (block, midi);
            blocksDone.fetch_add (1);
        }
    });

    std::thread host ([&]
    {
        juce::Random random (17);

        while (hostAutomating.load())
            for (auto* parameter : params)
                automate (*parameter, random.nextFloat());
    });

    // The message thread: edits as the editor makes them, and delivery of the posted updates.
    juce::Random random (29);
    const auto end = juce::Time::getMillisecondCounter() + 2000;

    while (juce::Time::getMillisecondCounter() < end || blocksDone.load() < 200)
    {
        for (auto* parameter : params)
            parameter->setValueNotifyingHost (random.nextFloat());

        pumpMessages (1);
    }

    hostAutomating = false;
    host.join();
    pumpMessages (50);
    running = false;
    audio.join();

    // Whatever crossed over meanwhile, the last values set on the message thread are what
    // the next block works from.
    const float finalValues[] = { 0.75f, 0.2f, 0.6f, 0.3f, 1.0f };

    for (size_t i = 0; i < 5; ++i)
        params[i]->setValueNotifyingHost (finalValues[i]);

    pumpMessages (20);
    processor.setRateAndBufferSizeDetails (48000.0, 256);
    juce::MidiBuffer midi;
    auto block = musicBlock (2, 256, 0.5f);
    processor.processBlock (block, midi);

    EXPECT_EQ (access.inputGain().getTargetValue(), juce::Decibels::decibelsToGain (params[0]->convertFrom0to1 (0.75f)));
    EXPECT_EQ (access.texture(), params[1]->convertFrom0to1 (0.2f));
    EXPECT_EQ (access.drywetSmoothed().getTargetValue(), 0.6f);
    EXPECT_EQ (access.outputGain().getTargetValue(), juce::Decibels::decibelsToGain (params[3]->convertFrom0to1 (0.3f)));
    EXPECT_TRUE (access.autoMakeup());
    EXPECT_GT (blocksDone.load(), 200);
}
