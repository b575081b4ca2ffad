#include "SorvelAudioProcessor.h"
#include "Shaper.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
    // The constant-gain case of a gain ramp: about 1 leaves the samples, about 0 silences them.
    void applyConstantGain (juce::AudioBuffer<float>& buffer, float gain)
    {
        if (juce::approximatelyEqual (gain, 1.0f))
            return;

        buffer.applyGain (0, buffer.getNumSamples(), juce::approximatelyEqual (gain, 0.0f) ? 0.0f : gain);
    }
}

void SorvelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    processSignal (buffer);
}

void SorvelAudioProcessor::processSignal (juce::AudioBuffer<float>& buffer)
{
    const auto numSamples = buffer.getNumSamples();
    // A buffer narrower than the output bus has no such channel to clear.
    const auto lastOutput = juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());

    for (auto channel = getTotalNumInputChannels(); channel < lastOutput; ++channel)
        buffer.clear (channel, 0, numSamples);

    checkSpecChange (buffer);

    // After the block-start check, as at preparation: a new rate sets the smoothers up from the
    // parameters first, and a delivered target then ramps with this rate's ramp length. Before
    // the input peak, so that a reset of the levels comes before this block raises them.
    collectParameterChanges();

    updatePeakDb (inputPeakDb, buffer);
    dryBuffer.makeCopyOf (buffer, true);
    ensureBlockStorage (numSamples);
    applyGainRamp (buffer, inputGain, rampGains.data());
    shapeAndMix (buffer);
    updatePeakDb (outputPeakDb, buffer);
    applyFinalGain (buffer);
    applyLimiter (buffer);
}

void SorvelAudioProcessor::checkSpecChange (const juce::AudioBuffer<float>& buffer)
{
    // Compared at the precision the rate is kept in: a rate that a float cannot hold exactly
    // (a pull-down rate such as 47952.048 Hz) would otherwise look new in every block and
    // restart the smoothers each time.
    const auto hostRate = getSampleRate();

    if (lastSampleRate != (float) hostRate)
        onSampleRateChanged (hostRate);

    if (lastBlockSize != (float) buffer.getNumSamples())
        setBlockSize (buffer.getNumSamples());
}

void SorvelAudioProcessor::setBlockSize (int blockSize)
{
    spec.maximumBlockSize = (juce::uint32) blockSize;
    lastBlockSize = (float) blockSize;
}

void SorvelAudioProcessor::updatePeakDb (float& levelDb, const juce::AudioBuffer<float>& buffer)
{
    // The decibel conversion never decreases, so the level of the largest magnitude is the
    // largest of the samples' levels: one logarithm per block instead of one per sample.
    levelDb = juce::jmax (levelDb, juce::Decibels::gainToDecibels (largestFiniteMagnitude (buffer)));
}

float SorvelAudioProcessor::largestFiniteMagnitude (const juce::AudioBuffer<float>& buffer)
{
    // Compared as integers: for magnitudes (sign bit cleared) the bit patterns order like the
    // values, everything from +inf up is NaN or inf, and an integer maximum vectorises where a
    // float one, for fear of NaN, does not. Infinities count as no level, like NaN: a held
    // level of +inf would make the make-up gain infinite until the next parameter change.
    constexpr std::int32_t infinityBits = 0x7f800000;
    std::int32_t largest = 0;

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        const auto* samples = buffer.getReadPointer (channel);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            std::int32_t bits;
            std::memcpy (&bits, samples + i, sizeof (bits));
            bits &= 0x7fffffff;
            largest = juce::jmax (largest, bits < infinityBits ? bits : 0);
        }
    }

    float magnitude;
    std::memcpy (&magnitude, &largest, sizeof (magnitude));
    return magnitude;
}

float SorvelAudioProcessor::shapeSample (float sample, float textureAmount)
{
    const auto y = Shaper::trimAndClamp (sample);
    const auto p = Shaper::quarterPower (y);
    const auto curve = Shaper::curveOf (p, std::sin (Shaper::sineAngle (y, p)));
    return Shaper::blend (y, curve, Shaper::lineOf (y), textureAmount);
}

void SorvelAudioProcessor::shapeBlock (float* samples, int numSamples, float textureAmount)
{
    auto* roots = shaperRoots.data();
    auto* sines = shaperSines.data();
    auto* curves = shaperCurves.data();
    auto* lines = shaperLines.data();

    // Everything but the sine vectorises; the sine, the one library call, has a loop of its
    // own, so nothing else waits behind it. A sine of 0 (for silence) is computed and not used.
    for (int i = 0; i < numSamples; ++i)
        samples[i] = Shaper::trimAndClamp (samples[i]);

    Shaper::quarterPowers (samples, roots, numSamples);

    for (int i = 0; i < numSamples; ++i)
        sines[i] = std::sin (Shaper::sineAngle (samples[i], roots[i]));

    for (int i = 0; i < numSamples; ++i)
    {
        curves[i] = Shaper::curveOf (roots[i], sines[i]);
        lines[i] = Shaper::lineOf (samples[i]);
    }

    for (int i = 0; i < numSamples; ++i)
        samples[i] = Shaper::blend (samples[i], curves[i], lines[i], textureAmount);
}

void SorvelAudioProcessor::applyGainRamp (juce::AudioBuffer<float>& buffer, juce::SmoothedValue<float>& gain, float* gains)
{
    const auto numSamples = buffer.getNumSamples();
    const auto startGain = gain.getCurrentValue();
    gain.skip (numSamples);
    const auto endGain = gain.getNextValue();

    // This JUCE compares the two gains exactly; nearly equal gains are a constant gain.
    if (juce::approximatelyEqual (startGain, endGain))
    {
        applyConstantGain (buffer, startGain);
        return;
    }

    // The gains of AudioBuffer::applyGainRamp, summed in the same order, but once for all
    // channels, so each channel is one multiplication that vectorises.
    const auto increment = (endGain - startGain) / (float) numSamples;
    auto g = startGain;

    for (int i = 0; i < numSamples; ++i)
    {
        gains[i] = g;
        g += increment;
    }

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        juce::FloatVectorOperations::multiply (buffer.getWritePointer (channel), gains, numSamples);
}

void SorvelAudioProcessor::shapeAndMix (juce::AudioBuffer<float>& buffer)
{
    const auto numSamples = buffer.getNumSamples();
    fillSteps (drywetSmoothed, wetWeights.data(), numSamples);

    // Read once per block: a new amount applies from the next block.
    const auto textureAmount = texture.load();
    const auto* w = wetWeights.data();

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);
        const auto* dry = dryBuffer.getReadPointer (channel);

        shapeBlock (samples, numSamples, textureAmount);

        for (int i = 0; i < numSamples; ++i)
            samples[i] = ((1.0f - w[i]) * dry[i]) + (w[i] * samples[i]);
    }
}

void SorvelAudioProcessor::fillSteps (juce::SmoothedValue<float>& smoother, float* values, int numSamples)
{
    // At rest, getNextValue returns the target and changes nothing.
    if (! smoother.isSmoothing())
    {
        juce::FloatVectorOperations::fill (values, smoother.getTargetValue(), numSamples);
        return;
    }

    for (int i = 0; i < numSamples; ++i)
        values[i] = smoother.getNextValue();
}

void SorvelAudioProcessor::applyFinalGain (juce::AudioBuffer<float>& buffer)
{
    if (autoMakeup.load())
    {
        applyMakeupGain (buffer);
        return;
    }

    // Whichever peak is higher, the preset is at most 1: the make-up ramp starts from here
    // when Auto Makeup is switched on.
    makeupGain.setCurrentAndTargetValue (juce::Decibels::decibelsToGain (-std::abs (outputPeakDb - inputPeakDb)));
    applyGainRamp (buffer, outputGain, rampGains.data());
}

void SorvelAudioProcessor::applyMakeupGain (juce::AudioBuffer<float>& buffer)
{
    const auto numSamples = buffer.getNumSamples();
    const auto target = juce::Decibels::decibelsToGain (inputPeakDb - outputPeakDb);

    // A nearly equal target must not restart the running ramp (this JUCE compares exactly).
    if (! juce::approximatelyEqual (target, makeupGain.getTargetValue()))
        makeupGain.setTargetValue (target);

    fillSteps (makeupGain, makeupGains.data(), numSamples);
    const auto* gains = makeupGains.data();

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);

        for (int i = 0; i < numSamples; ++i)
        {
            const auto x = gains[i] * samples[i];
            samples[i] = x > 1.0f ? 1.0f : x;
        }
    }
}

void SorvelAudioProcessor::applyLimiter (juce::AudioBuffer<float>& buffer)
{
    // Only the channels that preparation gave an envelope: none before the first preparation,
    // and a channel beyond the prepared count leaves unlimited rather than reading past them.
    const auto numChannels = juce::jmin (buffer.getNumChannels(), (int) spec.numChannels);
    const auto numSamples = buffer.getNumSamples();

    if (numChannels == 0 || numSamples == 0)
        return;

    auto* const* channels = buffer.getArrayOfWritePointers();

    for (int channel = 0; channel < numChannels; ++channel)
        limiter.processChannel (channel, channels[channel], numSamples);

    // A sample that is not finite turns the envelope into NaN for good, and with it every later
    // output; such an envelope always makes the channel's last output NaN, so that sample shows it.
    for (int channel = 0; channel < numChannels; ++channel)
    {
        if (! std::isfinite (channels[channel][numSamples - 1]))
        {
            limiter.reset();
            return;
        }
    }
}

void SorvelAudioProcessor::ensureBlockStorage (int numSamples)
{
    const auto needed = (size_t) juce::jmax (0, numSamples);

    if (wetWeights.size() < needed)
        wetWeights.resize (needed);

    if (makeupGains.size() < needed)
        makeupGains.resize (needed);

    if (rampGains.size() < needed)
        rampGains.resize (needed);

    if (shaperRoots.size() < needed)
    {
        shaperRoots.resize (needed);
        shaperSines.resize (needed);
        shaperCurves.resize (needed);
        shaperLines.resize (needed);
    }
}
