#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The display name of parameter index 0 to 4; "Unknown" for any other index. */
juce::String parameterName (int index);

/** The identifier of parameter index 0 to 4: its name in lower case, spaces removed. */
juce::String parameterId (int index);

/** A linear range from start to end, mapped by remap functions that hold the span and its reciprocal. */
juce::NormalisableRange<float> makeLinearRange (float start, float end);

/** Appends the parameter of the given index, with its text functions, to the vector. */
void addParameter (std::vector<std::unique_ptr<juce::RangedAudioParameter>>& parameters,
                   int index,
                   juce::NormalisableRange<float> range,
                   float defaultValue,
                   const juce::String& label);

/** The five parameters, in the order Gain, Texture, Drywet, Output, Auto Makeup. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
