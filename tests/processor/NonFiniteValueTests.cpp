// Normalised values that a host may send and no parameter can hold: NaN and ±inf.

#include "SignalTestSupport.h"

#include <array>
#include <limits>
#include <thread>

namespace
{
    constexpr auto notANumber = std::numeric_limits<float>::quiet_NaN();
    constexpr auto infinity = std::numeric_limits<float>::infinity();

    /** The newest value that the processor's listeners, JUCE's client among them, heard of each parameter. */
    struct HostView : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            heard[(size_t) index] = value;
        }

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        std::array<float, 5> heard {};
    };

    /** The five values of a saved state, as its text gives them. */
    std::array<double, 5> savedValues (SorvelAudioProcessor& processor)
    {
        juce::MemoryBlock blob;
        processor.getStateInformation (blob);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
        std::array<double, 5> values {};

        for (size_t i = 0; i < 5; ++i)
            values[i] = xml == nullptr ? notANumber : xml->getStringAttribute (processor.getParameterList()[i]->paramID).getDoubleValue();

        return values;
    }

    void expectFiniteStateInRange (SorvelAudioProcessor& processor)
    {
        for (auto value : savedValues (processor))
            EXPECT_TRUE (value >= 0.0 && value <= 1.0) << value;
    }

    void expectFiniteSignalPath (SorvelAudioProcessor& processor)
    {
        SorvelAudioProcessorTestAccess access { processor };
        juce::MidiBuffer midi;
        auto block = musicBlock (2, 256, 0.5f);
        processor.processBlock (block, midi);

        EXPECT_TRUE (allFinite (block));
        EXPECT_TRUE (std::isfinite (access.texture()));

        for (auto* smoother : { &access.inputGain(), &access.drywetSmoothed(), &access.outputGain(), &access.makeupGain() })
            EXPECT_TRUE (std::isfinite (smoother->getCurrentValue()) && std::isfinite (smoother->getTargetValue()));
    }
}

TEST (NonFiniteValues, EndFiniteAndReachNeitherTheSoundNorTheState)
{
    struct Row { const char* name; float sent; float ends; };
    const Row rows[] = { { "NaN", notANumber, 0.0f }, { "+inf", infinity, 1.0f }, { "-inf", -infinity, 0.0f } };

    for (const bool onAudioThread : { false, true })
    {
        for (const auto& row : rows)
        {
            for (size_t index = 0; index < 5; ++index)
            {
                SCOPED_TRACE (juce::String (row.name) + " for parameter " + juce::String ((int) index)
                              + (onAudioThread ? " from another thread" : " on the message thread"));

                SorvelAudioProcessor processor;
                SorvelAudioProcessorTestAccess access { processor };
                HostView host;
                processor.addListener (&host);
                auto& parameter = *processor.getParameterList()[index];

                parameter.setValueNotifyingHost (0.7f);
                prepareLikeTheHost (processor, 48000.0, 256);

                if (onAudioThread)
                    std::thread ([&] { parameter.setValueNotifyingHost (row.sent); }).join();
                else
                    parameter.setValueNotifyingHost (row.sent);

                // Before the message loop has run: a block, a save and a new activation.
                expectFiniteSignalPath (processor);
                expectFiniteStateInRange (processor);
                prepareLikeTheHost (processor, 48000.0, 256);
                expectFiniteSignalPath (processor);

                juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
                access.collectParameterChanges();

                EXPECT_EQ (parameter.getValue(), row.ends);
                EXPECT_EQ (savedValues (processor)[index], (double) row.ends);
                expectFiniteSignalPath (processor);

                // The callbacks got the value the parameter ended at.
                if (index == 1)
                    EXPECT_EQ (access.texture(), 100.0f * row.ends);

                if (index == 4)
                    EXPECT_EQ (access.autoMakeup(), row.ends == 1.0f);

                // The host's side hears of the repair after the NaN. (JUCE limits ±inf to the range,
                // as it does any value beyond it.)
                if (std::isnan (row.sent))
                    EXPECT_EQ (host.heard[index], 0.0f);

                processor.removeListener (&host);
            }
        }
    }
}
