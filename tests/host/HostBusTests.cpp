// Bus arrangements and sample sizes, asked through the component's own IAudioProcessor.

#include <gtest/gtest.h>

#include "BundleHost.h"

// Must come before the include: it limits the JUCE header to the VST3 declarations, without the
// SDK's source files.
#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

using namespace Steinberg;

namespace
{
    // Each test gets a fresh hosted instance, and asks its component directly rather than through
    // JUCE's wrapper.
    struct HostBuses : ::testing::Test
    {
        void SetUp() override
        {
            instance = BundleHost::createInstance();
            ASSERT_NE (instance, nullptr);

            component = BundleHost::componentOf (*instance);
            ASSERT_NE (component, nullptr);
            // A successful queryInterface adds a reference, which TearDown gives back.
            ASSERT_EQ (component->queryInterface (Vst::IAudioProcessor::iid, (void**) &processor), kResultOk);
        }

        void TearDown() override
        {
            // GoogleTest runs TearDown even after a failed assertion in SetUp, so the pointer may
            // still be null. The release comes before the instance member is destroyed.
            if (processor != nullptr)
                processor->release();
        }

        tresult request (Vst::SpeakerArrangement in, Vst::SpeakerArrangement out)
        {
            // The parameters are local copies, so their addresses serve as arrays of one bus each.
            return processor->setBusArrangements (&in, 1, &out, 1);
        }

        std::pair<Vst::SpeakerArrangement, Vst::SpeakerArrangement> current()
        {
            // Zero is the empty arrangement, which matches none of those tested, so a call that
            // writes nothing shows up in the comparison.
            Vst::SpeakerArrangement in = 0, out = 0;
            processor->getBusArrangement (Vst::kInput, 0, in);
            processor->getBusArrangement (Vst::kOutput, 0, out);
            return { in, out };
        }

        std::unique_ptr<juce::AudioPluginInstance> instance;
        Vst::IComponent* component = nullptr;
        Vst::IAudioProcessor* processor = nullptr;
    };

    constexpr auto mono = Vst::SpeakerArr::kMono;
    constexpr auto stereo = Vst::SpeakerArr::kStereo;
    constexpr auto surround = Vst::SpeakerArr::k51;
}

TEST_F (HostBuses, OneAudioBusEachWayAndNoEventBuses)
{
    EXPECT_EQ (component->getBusCount (Vst::kAudio, Vst::kInput), 1);
    EXPECT_EQ (component->getBusCount (Vst::kAudio, Vst::kOutput), 1);
    EXPECT_EQ (component->getBusCount (Vst::kEvent, Vst::kInput), 0);
    EXPECT_EQ (component->getBusCount (Vst::kEvent, Vst::kOutput), 0);

    Vst::BusInfo info;
    ASSERT_EQ (component->getBusInfo (Vst::kAudio, Vst::kInput, 0, info), kResultOk);
    // VST3 names are UTF-16 arrays; the cast matches them to JUCE's character type.
    EXPECT_EQ (juce::String (juce::CharPointer_UTF16 ((const juce::CharPointer_UTF16::CharType*) info.name)), "Input");
    EXPECT_EQ (info.busType, Vst::kMain);
    EXPECT_EQ (info.channelCount, 2);
    EXPECT_TRUE ((info.flags & Vst::BusInfo::kDefaultActive) != 0);

    ASSERT_EQ (component->getBusInfo (Vst::kAudio, Vst::kOutput, 0, info), kResultOk);
    EXPECT_EQ (juce::String (juce::CharPointer_UTF16 ((const juce::CharPointer_UTF16::CharType*) info.name)), "Output");
    EXPECT_EQ (info.channelCount, 2);

    EXPECT_EQ (current(), std::make_pair (stereo, stereo));
}

TEST_F (HostBuses, AcceptsTheTwoConfigurationsOnly)
{
    struct Row { Vst::SpeakerArrangement in, out; bool accepted; };
    // The order matters, as the instance is shared by the rows: the refused requests come after
    // stereo was accepted, so stereo in and out is what they must leave untouched.
    const Row rows[] = {
        { mono, mono, true }, { stereo, stereo, true },
        { mono, stereo, false }, { stereo, mono, false }, { surround, surround, false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String::toHexString ((juce::int64) row.in) + " / " + juce::String::toHexString ((juce::int64) row.out));
        const auto before = current();
        const auto result = request (row.in, row.out);

        if (row.accepted)
        {
            EXPECT_EQ (result, kResultTrue);
            EXPECT_EQ (current(), std::make_pair (row.in, row.out));
        }
        else
        {
            // Any code other than success counts as a refusal; the exact one is left open.
            EXPECT_NE (result, kResultTrue);
            EXPECT_EQ (current(), before);
        }
    }
}

TEST_F (HostBuses, RefusesEveryRequestWhileActive)
{
    ASSERT_EQ (request (mono, mono), kResultTrue);
    ASSERT_EQ (component->setActive (true), kResultOk);

    EXPECT_NE (request (stereo, stereo), kResultTrue);
    // Even the arrangement already in use is refused while active, so the refusal does not depend
    // on a change being asked for.
    EXPECT_NE (request (mono, mono), kResultTrue);
    EXPECT_EQ (current(), std::make_pair (mono, mono));

    // Deactivating makes requests acceptable again and leaves the component inactive for teardown.
    ASSERT_EQ (component->setActive (false), kResultOk);
    EXPECT_EQ (request (stereo, stereo), kResultTrue);
}

TEST_F (HostBuses, ThirtyTwoBitProcessingOnly)
{
    EXPECT_EQ (processor->canProcessSampleSize (Vst::kSample32), kResultTrue);
    EXPECT_NE (processor->canProcessSampleSize (Vst::kSample64), kResultTrue);
    // The same limit as seen through JUCE's hosting wrapper.
    EXPECT_FALSE (instance->supportsDoublePrecisionProcessing());
}
