#pragma once

#include <gtest/gtest.h>

#include "common/ProcessorTestAccess.h"

#include <cmath>
#include <initializer_list>

/** A block whose channels hold the given samples. */
inline juce::AudioBuffer<float> blockOf (std::initializer_list<std::initializer_list<float>> channels)
{
    const auto numSamples = channels.size() == 0 ? 0 : (int) channels.begin()->size();
    juce::AudioBuffer<float> block ((int) channels.size(), numSamples);
    int channel = 0;

    for (const auto& samples : channels)
    {
        int i = 0;

        for (auto x : samples)
            block.setSample (channel, i++, x);

        ++channel;
    }

    return block;
}

/** Two detuned sines, different on every channel, continuing from a given sample index. */
inline juce::AudioBuffer<float> musicBlock (int numChannels, int numSamples, float amplitude, int start = 0)
{
    juce::AudioBuffer<float> block (numChannels, numSamples);

    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
        {
            const auto n = (double) (start + i);
            const auto x = 0.7 * std::sin (0.031 * n + channel) + 0.3 * std::sin (0.0071 * n * (channel + 1));
            block.setSample (channel, i, amplitude * (float) x);
        }

    return block;
}

/** Whether every sample of the block is a finite number. */
inline bool allFinite (const juce::AudioBuffer<float>& block)
{
    for (int c = 0; c < block.getNumChannels(); ++c)
        for (int i = 0; i < block.getNumSamples(); ++i)
            if (! std::isfinite (block.getSample (c, i)))
                return false;

    return true;
}

/** What JUCE's client does on activation: stereo buses and the processor's rate, then preparation. */
inline void prepareLikeTheHost (SorvelAudioProcessor& processor, double sampleRate, int blockSize)
{
    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
}

/** A processor with helpers to set parameters in their own units and to run blocks. */
struct ProcessorFixture : ::testing::Test
{
    SorvelAudioProcessor processor;
    SorvelAudioProcessorTestAccess access { processor };
    juce::MidiBuffer midi;

    juce::RangedAudioParameter& param (int index) { return *processor.getParameterList()[(size_t) index]; }

    void setReal (int index, float value)
    {
        param (index).setValueNotifyingHost (param (index).convertTo0to1 (value));
    }

    void prepare (double sampleRate = 48000.0, int blockSize = 512) { prepareLikeTheHost (processor, sampleRate, blockSize); }

    void process (juce::AudioBuffer<float>& block) { processor.processBlock (block, midi); }
};

/** Equal to float precision: 1e-6 relative, with the same figure as an absolute floor. */
inline float floatTolerance (float expected)
{
    return 1.0e-6f + 1.0e-6f * std::abs (expected);
}
