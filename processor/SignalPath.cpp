#include "SorvelAudioProcessor.h"

// Placeholder until the signal path lands: audio passes through unchanged.
void SorvelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    processSignal (buffer);
}

void SorvelAudioProcessor::processSignal (juce::AudioBuffer<float>& buffer)
{
    for (auto channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());

    collectParameterChanges();
}
