#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <limits>
#include <vector>

/**
    The signal path in its plainest form, sample by sample, to hold the processor to: the
    peak levels take a logarithm of every sample, the gain ramps are AudioBuffer's own, the
    limiter is JUCE's compressor, and the shaper is the scalar pow and sin. Nothing here is
    shared with the processor's code.

    Parameter changes arrive as the processor's callbacks receive them (the denormalised
    value) and take effect at the next block, as the processor's hand-over does.
*/
class ReferenceSignalPath
{
public:
    /** What a new sample rate sets the smoothers to: the parameters' present values. */
    struct Values
    {
        float inputGain = 1.0f, drywet = 0.5f, outputGain = 1.0f;
    };

    /** Activation: the set-up at this rate, the limiter's preparation, and the timing pass. */
    void prepare (double sampleRate, int blockSize, int numChannels, float textureAmount, bool makeupOn, const Values& present)
    {
        texture = textureAmount;
        autoMakeup = makeupOn;
        setUpSmoothers (sampleRate, present);

        limiter.prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) numChannels });
        limiter.setThreshold (0.0f);
        limiter.setRatio (1000.0f);
        limiter.setAttack (0.005f);
        limiter.setRelease (0.005f);
        preparedChannels = numChannels;

        juce::AudioBuffer<float> silence (numChannels, blockSize);
        silence.clear();
        process (silence, sampleRate, present);
    }

    /** What one parameter callback does, with the parameter's index and denormalised value. */
    void parameterChanged (int index, float value)
    {
        peakResetPending = true;

        switch (index)
        {
            case 0:  pendingInputGain = juce::Decibels::decibelsToGain (value); break;
            case 1:  texture = value; break;
            case 2:  pendingDrywet = value; break;
            case 3:  pendingOutputGain = juce::Decibels::decibelsToGain (value); break;
            default: autoMakeup = value != 0.0f; break;
        }
    }

    /** One block, in place, at the host's present sample rate. */
    void process (juce::AudioBuffer<float>& block, double hostRate, const Values& present)
    {
        juce::ScopedNoDenormals noDenormals;
        const auto n = block.getNumSamples();

        if (lastSampleRate != (float) hostRate)
            setUpSmoothers (hostRate, present);

        takePendingChanges();

        raisePeak (inputPeakDb, block);
        juce::AudioBuffer<float> dry;
        dry.makeCopyOf (block);
        applyRamp (block, inputGain);

        std::vector<float> w ((size_t) n);

        for (auto& weight : w)
            weight = drywetSmoothed.getNextValue();

        for (int c = 0; c < block.getNumChannels(); ++c)
            for (int i = 0; i < n; ++i)
            {
                const auto wet = shape (block.getSample (c, i), texture);
                block.setSample (c, i, ((1.0f - w[(size_t) i]) * dry.getSample (c, i)) + (w[(size_t) i] * wet));
            }

        raisePeak (outputPeakDb, block);

        if (autoMakeup)
            applyMakeup (block);
        else
        {
            makeupGain.setCurrentAndTargetValue (juce::Decibels::decibelsToGain (-std::abs (outputPeakDb - inputPeakDb)));
            applyRamp (block, outputGain);
        }

        limit (block);
    }

    /** The waveshaper for one sample, straight from its definition. */
    static float shape (float x, float t)
    {
        auto y = std::pow (10.0f, -0.2f) * x;
        y = y < -1.0f ? -1.0f : std::min (1.0f, y);
        float s, v;
        curveAndLine (y, s, v);
        return ((1.0f - t) * s) + (v * t);
    }

    /** For a clamped sample y, the sine curve s and the value v that the texture moves
        towards: the line for positive y, the curve otherwise, y itself for y = 0. */
    static void curveAndLine (float y, float& s, float& v)
    {
        const auto p = std::pow ((double) std::abs (y), 0.25);
        s = v = y;

        if (p > 0.0)
        {
            const auto a = (((double) y * p) * 3.141592653589793) * 0.5;
            s = (float) (std::sin (a) / p);
            v = y > 0.0f ? (float) (a / p) : (float) (std::sin (a) / p);
        }
    }

    float inputPeakDb = -100.0f, outputPeakDb = -100.0f;

private:
    void setUpSmoothers (double rate, const Values& present)
    {
        // The smoothers start from the parameters' present values; a target still waiting to
        // be taken is older than those and gives way to them.
        pendingDrywet = pendingInputGain = pendingOutputGain = std::numeric_limits<float>::quiet_NaN();
        lastSampleRate = (float) rate;
        makeupGain.reset (rate, 0.1);
        makeupGain.setCurrentAndTargetValue (0.0f);

        const auto steps = (int) std::floor (rate * 0.001);
        drywetSmoothed.reset (steps);
        drywetSmoothed.setCurrentAndTargetValue (present.drywet);
        inputGain.reset (steps);
        inputGain.setCurrentAndTargetValue (present.inputGain);
        outputGain.reset (steps);
        outputGain.setCurrentAndTargetValue (present.outputGain);
    }

    void takePendingChanges()
    {
        if (peakResetPending)
            inputPeakDb = outputPeakDb = -100.0f;

        peakResetPending = false;
        takeTarget (pendingDrywet, drywetSmoothed);
        takeTarget (pendingInputGain, inputGain);
        takeTarget (pendingOutputGain, outputGain);
    }

    static void takeTarget (float& pending, juce::SmoothedValue<float>& smoother)
    {
        if (! std::isnan (pending) && ! juce::approximatelyEqual (pending, smoother.getTargetValue()))
            smoother.setTargetValue (pending);

        pending = std::numeric_limits<float>::quiet_NaN();
    }

    static void raisePeak (float& level, const juce::AudioBuffer<float>& block)
    {
        auto m = -100.0f;

        for (int c = 0; c < block.getNumChannels(); ++c)
            for (int i = 0; i < block.getNumSamples(); ++i)
                if (std::isfinite (block.getSample (c, i)))
                    m = juce::jmax (m, juce::Decibels::gainToDecibels (std::abs (block.getSample (c, i))));

        level = juce::jmax (level, m);
    }

    static void applyRamp (juce::AudioBuffer<float>& block, juce::SmoothedValue<float>& gain)
    {
        const auto g0 = gain.getCurrentValue();
        gain.skip (block.getNumSamples());
        const auto g1 = gain.getNextValue();

        if (! juce::approximatelyEqual (g0, g1))
            block.applyGainRamp (0, block.getNumSamples(), g0, g1);
        else if (! juce::approximatelyEqual (g0, 1.0f))
            block.applyGain (juce::approximatelyEqual (g0, 0.0f) ? 0.0f : g0);
    }

    void applyMakeup (juce::AudioBuffer<float>& block)
    {
        const auto target = juce::Decibels::decibelsToGain (inputPeakDb - outputPeakDb);

        if (! juce::approximatelyEqual (target, makeupGain.getTargetValue()))
            makeupGain.setTargetValue (target);

        std::vector<float> m ((size_t) block.getNumSamples());

        for (auto& gain : m)
            gain = makeupGain.getNextValue();

        for (int c = 0; c < block.getNumChannels(); ++c)
            for (int i = 0; i < block.getNumSamples(); ++i)
            {
                const auto x = m[(size_t) i] * block.getSample (c, i);
                block.setSample (c, i, x > 1.0f ? 1.0f : x);
            }
    }

    void limit (juce::AudioBuffer<float>& block)
    {
        const auto n = block.getNumSamples();

        if (n == 0)
            return;

        for (int c = 0; c < juce::jmin (block.getNumChannels(), preparedChannels); ++c)
            for (int i = 0; i < n; ++i)
                block.setSample (c, i, limiter.processSample (c, block.getSample (c, i)));

        // A non-finite sample poisons the envelope; the processor clears it at the block's end.
        for (int c = 0; c < juce::jmin (block.getNumChannels(), preparedChannels); ++c)
            if (! std::isfinite (block.getSample (c, n - 1)))
            {
                limiter.reset();
                return;
            }
    }

    float texture = 0.0f;
    bool autoMakeup = false;
    bool peakResetPending = false;
    float pendingDrywet = std::numeric_limits<float>::quiet_NaN();
    float pendingInputGain = std::numeric_limits<float>::quiet_NaN();
    float pendingOutputGain = std::numeric_limits<float>::quiet_NaN();
    float lastSampleRate = 0.0f;
    int preparedChannels = 0;
    juce::SmoothedValue<float> makeupGain, drywetSmoothed, inputGain, outputGain;
    juce::dsp::Compressor<float> limiter;
};
