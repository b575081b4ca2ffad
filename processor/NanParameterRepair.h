#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <vector>

/** A parameter's normalised value, with NaN read as 0. */
float finiteValueOf (const juce::AudioProcessorParameter& parameter);

/**
    Sets a parameter that a host has set to NaN back to normalised 0, and tells the host.

    A host's normalised value reaches a parameter unchecked. The parameter limits it to 0..1,
    so ±inf ends at an end of the range like any value beyond it, but NaN passes every limit
    and the parameter stores it. Every change reaches the processor's attachment callbacks on
    the message thread, so the repair starts there, where a NaN is caught before it is used.
    It runs later, from the message loop: while JUCE's client delivers a change of the host's
    own it passes no change back to the host, and the audio thread, on which it delivers
    automation, must not post a message. Until then the parameter holds NaN, so whatever reads
    it directly goes through finiteValueOf.
*/
class NanParameterRepair  : private juce::AsyncUpdater
{
public:
    explicit NanParameterRepair (const std::vector<juce::RangedAudioParameter*>& parameters);

    /** Message thread: when the value delivered for the parameter of this index is NaN,
        schedules its repair and returns true; the value is then not to be used. */
    bool repairIfNaN (int index, float value);

private:
    void handleAsyncUpdate() override;

    const std::vector<juce::RangedAudioParameter*>& params;
    std::array<bool, 5> pending {};

    JUCE_DECLARE_NON_COPYABLE (NanParameterRepair)
};
