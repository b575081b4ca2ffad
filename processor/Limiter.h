#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

/**
    The 0 dBFS limiter: juce::dsp::Compressor's arithmetic (a peak envelope, then a gain from
    threshold and ratio), done in the same order on the same floats, so every output sample
    and every envelope value is the one that class gives, but a whole block at a time.

    The envelope is a chain in which each value waits for the one before. At the limiter's
    short times a new envelope value is almost always the sample's magnitude itself, so the
    block is first computed as if every previous value were its sample's magnitude, all at
    once; that guess is exact wherever the value before it really was its magnitude, and only
    the stretches where it was not are run again one sample after the other.
*/
class Limiter
{
public:
    Limiter();

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();

    void setThreshold (float newThresholdDb);
    void setRatio (float newRatio);
    void setAttack (float newAttackMs);
    void setRelease (float newReleaseMs);

    /** A run of samples of one channel, in place: what juce::dsp::Compressor::processSample
        gives for each in turn. */
    void processChannel (int channel, float* samples, int numSamples);

private:
    void update();
    float coefficientFor (float timeMs) const;
    float envelopeStep (float previous, float magnitude) const;
    float gainFor (float envelope) const;

    float threshold = 1.0f, thresholdInverse = 1.0f, ratioInverse = 1.0f;
    float thresholdDb = 0.0f, ratio = 1.0f, attackMs = 1.0f, releaseMs = 100.0f;
    float attackCoefficient = 0.0f, releaseCoefficient = 0.0f;
    double expFactor = -0.142;
    std::vector<float> envelopes;
    std::vector<float> guesses;

    JUCE_LEAK_DETECTOR (Limiter)
};
