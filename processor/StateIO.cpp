#include "SorvelAudioProcessor.h"

// Placeholder until the state blob lands.
void SorvelAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    destData.reset();
}

void SorvelAudioProcessor::setStateInformation (const void*, int) {}
