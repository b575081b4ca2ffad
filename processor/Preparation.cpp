/*
 * Sets the processor up for a sample rate and block length, then times one block to report a
 * latency. onSampleRateChanged also runs from checkSpecChange when the rate changes between
 * preparations, so it restarts the smoothers without relying on the rest of prepareToPlay.
 */
#include "SorvelAudioProcessor.h"

#include <cmath>

namespace
{
    float linearGainOf (const juce::RangedAudioParameter& parameter)
    {
        return juce::Decibels::decibelsToGain (parameter.convertFrom0to1 (finiteValueOf (parameter)));
    }
}

void SorvelAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    spec = { sampleRate, (juce::uint32) samplesPerBlock, (juce::uint32) getTotalNumInputChannels() };
    onSampleRateChanged (sampleRate);
    setBlockSize (samplesPerBlock);

    limiter.prepare (spec);
    limiter.setThreshold (0.0f);
    limiter.setRatio (1000.0f);
    limiter.setAttack (0.005f);
    limiter.setRelease (0.005f);

    ensureBlockStorage (samplesPerBlock);
    // Comes last because it runs a real block, which needs the limiter and the smoothers ready.
    measureProcessingLatency (sampleRate, samplesPerBlock);
}

void SorvelAudioProcessor::releaseResources() {}

void SorvelAudioProcessor::onSampleRateChanged (double sampleRate)
{
    lastSampleRate = (float) sampleRate;
    spec.sampleRate = sampleRate;

    makeupGain.reset (sampleRate, 0.1);
    // With Auto Makeup on, the gain climbs from 0 to its target within 0.1 s; with it off,
    // applyFinalGain replaces this value in each block.
    makeupGain.setCurrentAndTargetValue (0.0f);

    // The parameters hold the newest values; a target still waiting in its mailbox is older
    // and would otherwise override them at the next block start.
    discardPendingTargets();

    // One millisecond of samples, rounded down: 44100 Hz gives 44 steps.
    const auto steps = (int) std::floor (sampleRate * 0.001);

    drywetSmoothed.reset (steps);
    // Drywet's range is 0 to 1, so its normalised value needs no conversion, unlike the decibel
    // parameters.
    drywetSmoothed.setCurrentAndTargetValue (finiteValueOf (*params[2]));

    inputGain.reset (steps);
    inputGain.setCurrentAndTargetValue (linearGainOf (*params[0]));

    outputGain.reset (steps);
    outputGain.setCurrentAndTargetValue (linearGainOf (*params[3]));
}

void SorvelAudioProcessor::measureProcessingLatency (double sampleRate, int blockSize)
{
    // The timing pass also sizes the dry copy, so the audio thread need not.
    juce::AudioBuffer<float> silence (getTotalNumInputChannels(), blockSize);
    // A new AudioBuffer holds undefined samples; zeros keep both peaks at -100 dB.
    silence.clear();
    juce::MidiBuffer noMidi;

    const auto start = juce::Time::getHighResolutionTicks();
    processBlock (silence, noMidi);
    const auto end = juce::Time::getHighResolutionTicks();

    setLatencySamples (latencyFromTicks (end - start, juce::Time::getHighResolutionTicksPerSecond(), sampleRate));
}

int SorvelAudioProcessor::latencyFromTicks (juce::int64 elapsedTicks, juce::int64 ticksPerSecond, double sampleRate)
{
    // For example, 15000 ticks at 10000000 per second are 1.5 ms, which at 44100 Hz is 66.15, so
    // 66 samples.
    return (int) ((double) elapsedTicks / (double) ticksPerSecond * sampleRate);
}
