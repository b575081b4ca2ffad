#include "SorvelAudioProcessor.h"

// Placeholder until preparation lands.
void SorvelAudioProcessor::prepareToPlay (double, int) {}

void SorvelAudioProcessor::releaseResources() {}

int SorvelAudioProcessor::latencyFromTicks (juce::int64, juce::int64, double)
{
    return 0;
}
