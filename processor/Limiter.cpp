#include "Limiter.h"

#include <cmath>

Limiter::Limiter()
{
    update();
}

void Limiter::prepare (const juce::dsp::ProcessSpec& spec)
{
    expFactor = -2.0 * juce::MathConstants<double>::pi * 1000.0 / spec.sampleRate;
    envelopes.resize (spec.numChannels);
    guesses.resize (spec.maximumBlockSize);
    update();
    reset();
}

void Limiter::reset()
{
    std::fill (envelopes.begin(), envelopes.end(), 0.0f);
}

void Limiter::setThreshold (float newThresholdDb)
{
    thresholdDb = newThresholdDb;
    update();
}

void Limiter::setRatio (float newRatio)
{
    jassert (newRatio >= 1.0f);
    ratio = newRatio;
    update();
}

void Limiter::setAttack (float newAttackMs)
{
    attackMs = newAttackMs;
    update();
}

void Limiter::setRelease (float newReleaseMs)
{
    releaseMs = newReleaseMs;
    update();
}

void Limiter::update()
{
    threshold = juce::Decibels::decibelsToGain (thresholdDb, -200.0f);
    thresholdInverse = 1.0f / threshold;
    ratioInverse = 1.0f / ratio;
    attackCoefficient = coefficientFor (attackMs);
    releaseCoefficient = coefficientFor (releaseMs);
}

float Limiter::coefficientFor (float timeMs) const
{
    return timeMs < 1.0e-3f ? 0.0f : (float) std::exp (expFactor / timeMs);
}

float Limiter::envelopeStep (float previous, float magnitude) const
{
    const auto coefficient = magnitude > previous ? attackCoefficient : releaseCoefficient;
    return magnitude + coefficient * (previous - magnitude);
}

float Limiter::gainFor (float envelope) const
{
    return envelope < threshold ? 1.0f : std::pow (envelope * thresholdInverse, ratioInverse - 1.0f);
}

void Limiter::processChannel (int channel, float* samples, int numSamples)
{
    if (numSamples <= 0)
        return;

    if (guesses.size() < (size_t) numSamples)
        guesses.resize ((size_t) numSamples);

    auto* envelope = guesses.data();
    envelope[0] = envelopeStep (envelopes[(size_t) channel], std::abs (samples[0]));

    // Each value guessed from the magnitude before it, all at once (this loop vectorises).
    for (int i = 1; i < numSamples; ++i)
        envelope[i] = envelopeStep (std::abs (samples[i - 1]), std::abs (samples[i]));

    // A guess is the true value when the value before it equals that magnitude (equal values
    // lead to equal next values); elsewhere the chain runs again from the true value before
    // it. A NaN envelope never compares equal, so from there on every value is recomputed.
    for (int i = 1; i < numSamples; ++i)
        if (envelope[i - 1] != std::abs (samples[i - 1]))
            envelope[i] = envelopeStep (envelope[i - 1], std::abs (samples[i]));

    auto belowThreshold = true;

    for (int i = 0; i < numSamples; ++i)
        belowThreshold &= envelope[i] < threshold;

    // A gain of exactly 1 changes no number but a signalling NaN, and none reaches the limiter:
    // the mix before it is arithmetic on every sample, which turns those into quiet ones.
    if (! belowThreshold)
        for (int i = 0; i < numSamples; ++i)
            samples[i] = gainFor (envelope[i]) * samples[i];

    envelopes[(size_t) channel] = envelope[numSamples - 1];
}
