/*
 * Builds the parameters, with their names, ranges and text conversion. createParameterLayout gives
 * addParameter an index, a range, a default and a unit; the index alone decides the name, the
 * identifier and the text functions. Typed text becomes a finite float here, and the range then
 * clamps it.
 */
#include "ParameterLayout.h"
#include "NumberText.h"

namespace
{
    const std::function<juce::String (float, int)> valueToText = [] (float value, int)
    {
        return juce::String ((double) value, 2);
    };

    // Not getFloatValue: that reads "nan" and "inf" as non-finite numbers, which no range can
    // snap, and overflows its int on an overlong exponent.
    const std::function<float (const juce::String&)> textToValue = [] (const juce::String& text)
    {
        return readLeadingNumberAsFloat (text);
    };

    // Drywet is stored as a proportion but shown and typed as a percentage.
    const std::function<juce::String (float, int)> drywetValueToText = [] (float value, int)
    {
        // A stored 0.5 is shown as "50.00".
        return juce::String ((double) (value * 100.0f), 2);
    };

    const std::function<float (const juce::String&)> drywetTextToValue = [] (const juce::String& text)
    {
        // Typing "50" gives 0.5. An enormous number is still finite after the division, and the
        // range clamps it to 1.
        return readLeadingNumberAsFloat (text) / 100.0f;
    };

    // The range's snap function: it limits a value but rounds to no step. NaN fails both
    // comparisons and comes back unchanged, so callers must keep it out.
    float clampToRange (float start, float end, float value)
    {
        if (value < start)
            return start;

        if (end < value)
            return end;

        return value;
    }
}

juce::String parameterName (int index)
{
    switch (index)
    {
        case 0:  return "Gain";
        case 1:  return "Texture";
        case 2:  return "Drywet";
        case 3:  return "Output";
        case 4:  return "Auto Makeup";
        default: return "Unknown";
    }
}

juce::String parameterId (int index)
{
    // "Auto Makeup" becomes "automakeup". The value tree finds parameters by this identifier, so
    // changing a display name changes the key too.
    return parameterName (index).toLowerCase().removeCharacters (" ");
}

juce::NormalisableRange<float> makeLinearRange (float start, float end)
{
    // Computed once here, so that mapping a value costs one multiplication.
    const float span = end - start;
    // Start and end must differ, or this is infinite. For -12 to 24 the span is 36, so 0 dB maps
    // to 12 / 36, about 0.333.
    const float reciprocal = 1.0f / span;

    auto linearFrom0To1 = [span] (float rangeStart, float, float proportion)
    {
        return rangeStart + span * proportion;
    };

    auto linearTo0To1 = [reciprocal] (float rangeStart, float, float value)
    {
        return (value - rangeStart) * reciprocal;
    };

    return { start, end, linearFrom0To1, linearTo0To1, clampToRange };
}

void addParameter (std::vector<std::unique_ptr<juce::RangedAudioParameter>>& parameters,
                   int index,
                   juce::NormalisableRange<float> range,
                   float defaultValue,
                   const juce::String& label)
{
    // Must stay the index of Drywet in parameterName, or the percentage conversion lands on
    // another parameter.
    const bool isDrywet = (index == 2);

    parameters.push_back (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { parameterId (index), 1 },
        parameterName (index),
        std::move (range),
        defaultValue,
        label,
        juce::AudioProcessorParameter::genericParameter,
        isDrywet ? drywetValueToText : valueToText,
        isDrywet ? drywetTextToValue : textToValue));
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> parameters;

    // The handlers and the preparation code use these same indices for params, so the order of the
    // calls and the numbers must stay in step.
    addParameter (parameters, 0, makeLinearRange (-12.0f, 24.0f), 0.0f, "dB");
    addParameter (parameters, 1, makeLinearRange (0.0f, 100.0f), 0.0f, {});
    addParameter (parameters, 2, makeLinearRange (0.0f, 1.0f), 0.5f, "%");
    addParameter (parameters, 3, makeLinearRange (-18.0f, 18.0f), 0.0f, "dB");
    // The step of 1 leaves just 0 and 1, which onAutoMakeupChanged turns into a flag.
    addParameter (parameters, 4, juce::NormalisableRange<float> (0.0f, 1.0f, 1.0f), 0.0f, {});

    return { parameters.begin(), parameters.end() };
}
