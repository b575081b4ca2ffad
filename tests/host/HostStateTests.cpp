// The stored state as a host keeps it: the component stream of the built bundle, saved and
// restored through the VST3 interface.

#include <gtest/gtest.h>

#include "BundleHost.h"

#include <array>

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

using namespace Steinberg;

namespace
{
    using Values = std::array<float, 6>; // the five parameters, then the client's Bypass

    const char* const parameterIds[] = { "gain", "texture", "drywet", "output", "automakeup" };
    const std::string privateMarker = "JUCEPrivateData";

    std::string componentState (Vst::IComponent& component)
    {
        Steinberg::MemoryStream stream;
        EXPECT_EQ (component.getState (&stream), kResultOk);
        return { stream.getData(), (size_t) stream.getSize() };
    }

    void setComponentState (Vst::IComponent& component, std::string state)
    {
        Steinberg::MemoryStream stream (state.data(), (TSize) state.size());
        EXPECT_EQ (component.setState (&stream), kResultTrue);
    }

    /** The blob that the processor writes for these five normalised values. */
    std::string blobFor (const Values& values)
    {
        juce::XmlElement xml ("RYXSAT");

        for (size_t i = 0; i < 5; ++i)
            xml.setAttribute (parameterIds[i], (double) values[i]);

        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (xml, block);
        return { block.begin(), block.end() };
    }

    /** The blob at the start of a component stream, as its length field gives it. */
    std::string blobAtStartOf (const std::string& stream)
    {
        if (stream.size() < 9)
            return {};

        const auto length = juce::ByteOrder::littleEndianInt (stream.data() + 4);
        return stream.substr (0, juce::jmin (stream.size(), (size_t) length + 9));
    }

    struct Hosted
    {
        Hosted()
        {
            instance = BundleHost::createInstance();

            if (instance != nullptr)
                component = BundleHost::componentOf (*instance);
        }

        juce::AudioProcessorParameter& param (int index) { return *instance->getParameters()[index]; }

        void setValues (const Values& values)
        {
            for (int i = 0; i < 6; ++i)
                param (i).setValueNotifyingHost (values[(size_t) i]);

            BundleHost::pumpMessages();
        }

        /** The six values as the host sees them. */
        Values values()
        {
            Values v {};

            for (int i = 0; i < 6; ++i)
                v[(size_t) i] = param (i).getValue();

            return v;
        }

        /** Restores a component stream the way JUCE's hosting does: the component takes the
            stream, then the controller is brought in step and the host reads it back. */
        void restoreAsJuceHostDoes (const std::string& stream)
        {
            juce::XmlElement state ("VST3PluginState");
            juce::MemoryBlock streamBytes (stream.data(), stream.size());
            state.createNewChildElement ("IComponent")->addTextElement (streamBytes.toBase64Encoding());

            juce::MemoryBlock wrapped;
            juce::AudioProcessor::copyXmlToBinary (state, wrapped);
            instance->setStateInformation (wrapped.getData(), (int) wrapped.getSize());
        }

        std::unique_ptr<juce::AudioPluginInstance> instance;
        Vst::IComponent* component = nullptr;
    };

    // Values the parameters store exactly, so the host's view and the processor's agree to the bit.
    const Values savedValues { 0.25f, 0.75f, 0.5f, 0.125f, 1.0f, 1.0f };
}

TEST (HostState, ComponentStreamIsTheBlobThenJucesPrivateSection)
{
    Hosted source;
    ASSERT_NE (source.component, nullptr);
    source.setValues (savedValues);
    ASSERT_EQ (source.values(), savedValues);

    const auto stream = componentState (*source.component);
    const auto blob = blobFor (savedValues);

    ASSERT_GE (stream.size(), blob.size() + 8 + 8 + privateMarker.size());
    EXPECT_EQ (stream.substr (0, blob.size()), blob);
    EXPECT_EQ (stream.substr (blob.size(), 8), std::string (8, '\0'));
    EXPECT_EQ (stream.substr (stream.size() - privateMarker.size()), privateMarker);

    // The 64-bit length in front of the marker spans the value tree between the zeros and it.
    const auto lengthAt = stream.size() - privateMarker.size() - 8;
    const auto treeStart = blob.size() + 8;
    const auto treeSize = (size_t) juce::ByteOrder::littleEndianInt64 (stream.data() + lengthAt);
    ASSERT_EQ (treeSize, lengthAt - treeStart);

    const auto tree = juce::ValueTree::readFromData (stream.data() + treeStart, treeSize);
    EXPECT_EQ (tree.getType().toString().toStdString(), privateMarker);
    EXPECT_TRUE ((bool) tree.getProperty ("Bypass"));

    // JUCE's hosting keeps exactly this stream for the component in its own saved form.
    juce::MemoryBlock hostState;
    source.instance->getStateInformation (hostState);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    ASSERT_NE (xml, nullptr);
    ASSERT_NE (xml->getChildByName ("IComponent"), nullptr);

    juce::MemoryBlock kept;
    ASSERT_TRUE (kept.fromBase64Encoding (xml->getChildByName ("IComponent")->getAllSubText()));
    EXPECT_EQ (std::string (kept.begin(), kept.end()), stream);
}

TEST (HostState, FreshInstanceRestoresTheFiveValuesAndBypass)
{
    Hosted source;
    ASSERT_NE (source.component, nullptr);
    source.setValues (savedValues);
    const auto stream = componentState (*source.component);

    // Through the component alone: what it saves again is what it was given.
    Hosted fresh;
    ASSERT_NE (fresh.component, nullptr);
    setComponentState (*fresh.component, stream);
    EXPECT_EQ (componentState (*fresh.component), stream);

    // As the host sees it, once the controller has been brought in step.
    Hosted host;
    ASSERT_NE (host.instance, nullptr);
    host.restoreAsJuceHostDoes (stream);
    EXPECT_EQ (host.values(), savedValues);
}

TEST (HostState, BareBlobRestoresTheSameParameters)
{
    Hosted source;
    ASSERT_NE (source.component, nullptr);
    source.setValues (savedValues);
    const auto stream = componentState (*source.component);
    const auto bare = blobAtStartOf (stream);
    ASSERT_EQ (bare, blobFor (savedValues));

    // Without the private section the client passes the stream on whole; Bypass stays as it was.
    Hosted fresh;
    ASSERT_NE (fresh.component, nullptr);
    setComponentState (*fresh.component, bare);
    EXPECT_EQ (blobAtStartOf (componentState (*fresh.component)), bare);

    Hosted host;
    ASSERT_NE (host.instance, nullptr);
    host.restoreAsJuceHostDoes (bare);

    auto expected = savedValues;
    expected[5] = 0.0f;
    EXPECT_EQ (host.values(), expected);
}
