#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include "Limiter.h"
#include "NanParameterRepair.h"

#include <atomic>
#include <vector>

/**
    The saturation effect: input gain, waveshaper with texture blend, dry/wet mix,
    output or automatic make-up gain, and a 0 dBFS limiter.

    Hand-over from the message thread to the audio thread:
    the parameter callbacks run on the message thread and never touch what the audio
    thread works on. Each one publishes into a single atomic word: a smoother target goes
    into its mailbox (an atomic float, NaN while empty), the texture amount is itself an
    atomic float, a peak reset increments a counter, and the make-up flag is the atomic
    `autoMakeup`. At the start of every block the audio thread empties the mailboxes with
    one exchange each and calls setTargetValue itself, so target and step are always set
    together by the thread that advances the smoother; it clears both peak levels when the
    reset counter has moved, before it takes any maximum of that block, so a reset can
    never be undone by a level read before it. Every step on the audio side is a single
    load or exchange: lock-free and wait-free.
*/
class SorvelAudioProcessor  : public juce::AudioProcessor
{
public:
    SorvelAudioProcessor();
    ~SorvelAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;

    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;

    double getTailLengthSeconds() const override;

    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** The five parameters, in the order Gain, Texture, Drywet, Output, Auto Makeup. */
    const std::vector<juce::RangedAudioParameter*>& getParameterList() const noexcept { return params; }

    /** Turns the time that one block took into whole samples, truncated toward zero. */
    static int latencyFromTicks (juce::int64 elapsedTicks, juce::int64 ticksPerSecond, double sampleRate);

private:
    friend struct SorvelAudioProcessorTestAccess;

    // Parameter callbacks (message thread).
    void attachAutoMakeup();
    void attachParameters();
    void resetPeakLevels();
    void onAutoMakeupChanged (float value);
    void onDrywetChanged (float value);
    void onGainChanged (float value);
    void onTextureChanged (float value);
    void onOutputChanged (float value);

    // Audio side of the hand-over (audio thread, at the start of a block).
    void collectParameterChanges();
    static void takeTarget (std::atomic<float>& mailbox, juce::SmoothedValue<float>& smoother);
    void discardPendingTargets();

    // Signal path (audio thread).
    void processSignal (juce::AudioBuffer<float>& buffer);
    void checkSpecChange (const juce::AudioBuffer<float>& buffer);
    void setBlockSize (int blockSize);
    static void updatePeakDb (float& levelDb, const juce::AudioBuffer<float>& buffer);
    static float largestFiniteMagnitude (const juce::AudioBuffer<float>& buffer);
    static float shapeSample (float sample, float textureAmount);
    void shapeBlock (float* samples, int numSamples, float textureAmount);
    static void applyGainRamp (juce::AudioBuffer<float>& buffer, juce::SmoothedValue<float>& gain, float* gains);
    void shapeAndMix (juce::AudioBuffer<float>& buffer);
    static void fillSteps (juce::SmoothedValue<float>& smoother, float* values, int numSamples);
    void applyFinalGain (juce::AudioBuffer<float>& buffer);
    void applyMakeupGain (juce::AudioBuffer<float>& buffer);
    void applyLimiter (juce::AudioBuffer<float>& buffer);
    void ensureBlockStorage (int numSamples);

    // Preparation.
    void onSampleRateChanged (double sampleRate);
    void measureProcessingLatency (double sampleRate, int blockSize);

    std::atomic<float> texture { 0.5f };
    juce::AudioProcessorValueTreeState valueTreeState;
    std::vector<juce::RangedAudioParameter*> params;
    NanParameterRepair nanRepair { params };
    juce::AudioBuffer<float> dryBuffer;
    juce::dsp::ProcessSpec spec {};
    Limiter limiter;
    float inputPeakDb = -100.0f;
    float outputPeakDb = -100.0f;
    std::atomic<juce::uint32> peakResetRequests { 0 };
    std::atomic<bool> autoMakeup { false };
    std::unique_ptr<juce::ParameterAttachment> autoMakeupAttachment;
    juce::SmoothedValue<float> makeupGain;
    juce::SmoothedValue<float> drywetSmoothed;
    juce::SmoothedValue<float> inputGain;
    juce::SmoothedValue<float> outputGain;
    std::atomic<float> pendingDrywet { std::numeric_limits<float>::quiet_NaN() };
    std::atomic<float> pendingInputGain { std::numeric_limits<float>::quiet_NaN() };
    std::atomic<float> pendingOutputGain { std::numeric_limits<float>::quiet_NaN() };
    std::unique_ptr<juce::ParameterAttachment> drywetAttachment;
    std::unique_ptr<juce::ParameterAttachment> gainAttachment;
    std::unique_ptr<juce::ParameterAttachment> textureAttachment;
    std::unique_ptr<juce::ParameterAttachment> outputAttachment;
    float lastSampleRate = 0.0f;
    float lastBlockSize = 0.0f;

    // Audio-thread only. The per-block sequences (wet weights, make-up gains, the gains of a
    // ramp, the shaper's steps) are sized at preparation, so blocks up to the prepared length
    // never allocate; a longer block grows them.
    juce::uint32 peakResetsSeen = 0;
    std::vector<float> wetWeights;
    std::vector<float> makeupGains;
    std::vector<float> rampGains;
    std::vector<double> shaperRoots, shaperSines;
    std::vector<float> shaperCurves, shaperLines;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SorvelAudioProcessor)
};
