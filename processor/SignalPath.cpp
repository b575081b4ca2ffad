#include "SorvelAudioProcessor.h"

#include <cmath>
#include <limits>

namespace
{
    // The shaper's fixed -4 dB trim, in single precision.
    const float shaperTrim = std::pow (10.0f, -0.2f);

    constexpr double pi = 3.141592653589793;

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
    applyGainRamp (buffer, inputGain);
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
    auto peakDb = -100.0f;

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        const auto* samples = buffer.getReadPointer (channel);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto magnitude = std::abs (samples[i]);

            // Infinities count as no level, like NaN: a held level of +inf would make the
            // make-up gain infinite until the next parameter change.
            if (magnitude <= std::numeric_limits<float>::max())
                peakDb = juce::jmax (peakDb, juce::Decibels::gainToDecibels (magnitude));
        }
    }

    levelDb = juce::jmax (levelDb, peakDb);
}

float SorvelAudioProcessor::shapeSample (float sample, float textureAmount)
{
    auto y = shaperTrim * sample;
    y = y < -1.0f ? -1.0f : std::min (1.0f, y);

    const auto p = std::pow ((double) std::abs (y), 0.25);
    auto sine = y;
    auto line = y;

    if (p > 0.0)
    {
        const auto a = (((double) y * p) * pi) * 0.5;
        const auto curve = std::sin (a) / p;
        sine = (float) curve;
        line = (float) (y > 0.0f ? a / p : curve);
    }

    return ((1.0f - textureAmount) * sine) + (line * textureAmount);
}

void SorvelAudioProcessor::applyGainRamp (juce::AudioBuffer<float>& buffer, juce::SmoothedValue<float>& gain)
{
    const auto numSamples = buffer.getNumSamples();
    const auto startGain = gain.getCurrentValue();
    gain.skip (numSamples);
    const auto endGain = gain.getNextValue();

    // This JUCE compares the two gains exactly; nearly equal gains are a constant gain.
    if (juce::approximatelyEqual (startGain, endGain))
        applyConstantGain (buffer, startGain);
    else
        buffer.applyGainRamp (0, numSamples, startGain, endGain);
}

void SorvelAudioProcessor::shapeAndMix (juce::AudioBuffer<float>& buffer)
{
    const auto numSamples = buffer.getNumSamples();
    ensureBlockStorage (numSamples);

    for (int i = 0; i < numSamples; ++i)
        wetWeights[(size_t) i] = drywetSmoothed.getNextValue();

    // Read once per block: a new amount applies from the next block.
    const auto textureAmount = texture.load();

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);
        const auto* dry = dryBuffer.getReadPointer (channel);

        for (int i = 0; i < numSamples; ++i)
        {
            const auto w = wetWeights[(size_t) i];
            samples[i] = ((1.0f - w) * dry[i]) + (w * shapeSample (samples[i], textureAmount));
        }
    }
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
    applyGainRamp (buffer, outputGain);
}

void SorvelAudioProcessor::applyMakeupGain (juce::AudioBuffer<float>& buffer)
{
    const auto numSamples = buffer.getNumSamples();
    const auto target = juce::Decibels::decibelsToGain (inputPeakDb - outputPeakDb);

    // A nearly equal target must not restart the running ramp (this JUCE compares exactly).
    if (! juce::approximatelyEqual (target, makeupGain.getTargetValue()))
        makeupGain.setTargetValue (target);

    ensureBlockStorage (numSamples);

    for (int i = 0; i < numSamples; ++i)
        makeupGains[(size_t) i] = makeupGain.getNextValue();

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);

        for (int i = 0; i < numSamples; ++i)
        {
            const auto x = makeupGains[(size_t) i] * samples[i];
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

    // Sample by sample, the channels side by side: each envelope is a chain in which every
    // sample waits for the one before, so two chains at once run in about the time of one.
    // processSample is what the limiter's own process() runs for every sample, so the output
    // is the same.
    auto* const* channels = buffer.getArrayOfWritePointers();

    for (int i = 0; i < numSamples; ++i)
        for (int channel = 0; channel < numChannels; ++channel)
            channels[channel][i] = limiter.processSample (channel, channels[channel][i]);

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
}
