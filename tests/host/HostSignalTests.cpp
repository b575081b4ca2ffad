// Audio through the built bundle, hosted through JUCE's VST3 hosting, against the same
// processor compiled into this test: the two must agree sample for sample.

#include <gtest/gtest.h>

#include "BundleHost.h"
#include "processor/SignalTestSupport.h"

#include <cmath>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    struct Setting
    {
        const char* name;
        float normalised[5];  // Gain, Texture, Drywet, Output, Auto Makeup
        int channels;
        float amplitude;
    };

    /** A normalised value that the parameter stores unchanged. JUCE's client passes a host's
        value on to the processor again whenever the stored one differs; that would reset the
        held peaks in the bundle only, at a moment that depends on its message thread. */
    float storedExactly (const juce::RangedAudioParameter& parameter, float normalised)
    {
        for (int i = 0; i < 8; ++i)
        {
            const auto stored = parameter.convertTo0to1 (parameter.convertFrom0to1 (normalised));

            if (stored == normalised)
                break;

            normalised = stored;
        }

        return normalised;
    }

    void setParameters (juce::AudioProcessor& processor, const SorvelAudioProcessor& reference, const Setting& setting)
    {
        for (int i = 0; i < 5; ++i)
        {
            const auto value = storedExactly (*reference.getParameterList()[(size_t) i], setting.normalised[i]);
            processor.getParameters()[i]->setValueNotifyingHost (value);
        }
    }

    int firstDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int channel)
    {
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (a.getSample (channel, i) != b.getSample (channel, i))
                return i;

        return -1;
    }
}

TEST (HostSignal, TheBundleProcessesLikeTheProcessorInProcess)
{
    const Setting settings[] = {
        { "defaults",                   { 1.0f / 3.0f, 0.0f, 0.5f, 0.5f, 0.0f }, 2, 0.5f },
        { "driven, texture, output cut", { 0.66f, 0.4f, 0.8f, 0.33f, 0.0f },     2, 0.7f },
        { "texture 100, auto makeup",    { 1.0f, 1.0f, 1.0f, 0.5f, 1.0f },       2, 0.6f },
        { "dry and loud into the limiter", { 0.5f, 0.2f, 0.0f, 0.85f, 0.0f },    2, 1.5f },
        { "mono, auto makeup",           { 0.8f, 0.05f, 0.6f, 0.5f, 1.0f },      1, 0.4f },
    };

    const int sizes[] = { 512, 512, 256, 100, 1, 511, 512, 64 };

    for (const auto& setting : settings)
    {
        SCOPED_TRACE (setting.name);

        auto hosted = BundleHost::createInstance (sampleRate, blockSize);
        ASSERT_NE (hosted, nullptr);
        SorvelAudioProcessor local;

        const auto layout = setting.channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        ASSERT_TRUE (hosted->setBusesLayout ({ { layout }, { layout } }));
        local.setPlayConfigDetails (setting.channels, setting.channels, sampleRate, blockSize);

        // Set before activation, so that preparation takes the values over without a ramp; the
        // plug-in's own message thread delivers its callbacks while this one waits.
        setParameters (*hosted, local, setting);
        setParameters (local, local, setting);
        BundleHost::pumpMessages (500);

        hosted->prepareToPlay (sampleRate, blockSize);
        local.prepareToPlay (sampleRate, blockSize);

        juce::MidiBuffer midi;
        int position = 0;
        bool changedTheAudio = false;

        for (int block = 0; block < 48; ++block)
        {
            const auto numSamples = sizes[block % 8];
            const auto input = musicBlock (setting.channels, numSamples, setting.amplitude, position);
            auto throughBundle = input;
            auto inProcess = input;
            position += numSamples;

            hosted->processBlock (throughBundle, midi);
            local.processBlock (inProcess, midi);

            for (int c = 0; c < setting.channels; ++c)
            {
                ASSERT_EQ (firstDifference (throughBundle, inProcess, c), -1) << "block " << block << ", channel " << c;
                changedTheAudio = changedTheAudio || firstDifference (throughBundle, input, c) >= 0;
            }
        }

        EXPECT_TRUE (changedTheAudio);
        hosted->releaseResources();
    }
}
