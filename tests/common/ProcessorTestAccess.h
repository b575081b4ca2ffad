/*
 * Gives tests a way into the processor's private members, plus two checks on the smoothers found
 * there. The accessor keeps no state of its own: it forwards each call to the processor it was
 * built on, or to that class's static functions. A test can therefore set a member, run one
 * processing step alone and read the result.
 */
#pragma once

#include "processor/SorvelAudioProcessor.h"

/** Reaches the processor's private state, which the host interface does not show. */
struct SorvelAudioProcessorTestAccess
{
    explicit SorvelAudioProcessorTestAccess (SorvelAudioProcessor& p) : processor (p) {}

    /* Atomics come back as copies taken at the call, so a later change needs a new read. */
    float texture() const                          { return processor.texture.load(); }
    bool autoMakeup() const                        { return processor.autoMakeup.load(); }
    juce::uint32 peakResetRequests() const         { return processor.peakResetRequests.load(); }
    /* A reference to the live member: a test can write through it to set up a starting level. */
    float& inputPeakDb()                           { return processor.inputPeakDb; }
    float& outputPeakDb()                          { return processor.outputPeakDb; }
    juce::SmoothedValue<float>& makeupGain()       { return processor.makeupGain; }
    juce::SmoothedValue<float>& drywetSmoothed()   { return processor.drywetSmoothed; }
    juce::SmoothedValue<float>& inputGain()        { return processor.inputGain; }
    juce::SmoothedValue<float>& outputGain()       { return processor.outputGain; }
    juce::dsp::ProcessSpec& spec()                 { return processor.spec; }
    Limiter& limiter()                             { return processor.limiter; }
    juce::AudioBuffer<float>& dryBuffer()          { return processor.dryBuffer; }
    float lastSampleRate() const                   { return processor.lastSampleRate; }
    float lastBlockSize() const                    { return processor.lastBlockSize; }

    /** What the audio thread does with the callbacks' hand-over at the start of a block. */
    void collectParameterChanges()                 { processor.collectParameterChanges(); }

    void processSignal (juce::AudioBuffer<float>& b)          { processor.processSignal (b); }
    void onSampleRateChanged (double rate)                    { processor.onSampleRateChanged (rate); }
    void setBlockSize (int n)                                 { processor.setBlockSize (n); }
    void applyFinalGain (juce::AudioBuffer<float>& b)         { processor.applyFinalGain (b); }
    void applyLimiter (juce::AudioBuffer<float>& b)           { processor.applyLimiter (b); }
    static void updatePeakDb (float& level, const juce::AudioBuffer<float>& b) { SorvelAudioProcessor::updatePeakDb (level, b); }
    static float shapeSample (float x, float t)               { return SorvelAudioProcessor::shapeSample (x, t); }
    static void applyGainRamp (juce::AudioBuffer<float>& b, juce::SmoothedValue<float>& g)
    {
        /* One float of scratch space per sample, alive only during this call. */
        std::vector<float> gains ((size_t) b.getNumSamples());
        SorvelAudioProcessor::applyGainRamp (b, g, gains.data());
    }

    /* Not owned, so the processor must outlive this object and any reference taken through it. */
    SorvelAudioProcessor& processor;
};

/** The number of steps a new target takes to reach, found on a copy of the smoother. */
inline int rampLengthOf (juce::SmoothedValue<float> s)
{
    /* A target equal to the old one would start no ramp. The new one restarts the full count even
       in mid-ramp: after reset (100) the loop counts 100 steps, and with no ramp length it counts
       0. */
    s.setTargetValue (s.getTargetValue() + 1.0f);
    int steps = 0;

    while (s.isSmoothing())
    {
        s.getNextValue();
        ++steps;
    }

    return steps;
}

/** Whether a smoother's ramp state is at rest at the given value. */
inline bool smootherRestsAt (const juce::SmoothedValue<float>& s, float value)
{
    /* Exact comparison works because a finished ramp assigns the target itself to the current
       value. */
    return ! s.isSmoothing() && s.getCurrentValue() == value && s.getTargetValue() == value;
}
