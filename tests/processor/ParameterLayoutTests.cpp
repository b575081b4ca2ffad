/*
 * Checks the five parameters as a host meets them: names and ids, order and defaults, the mapping
 * between real and normalised values, the texts in both directions, and what a set value reads
 * back as. Parameters are addressed by index, in the order gain, texture, drywet, output,
 * automakeup, so a change of that order breaks the tables here. The tests share no state: those
 * that need a processor build their own.
 */
#include <gtest/gtest.h>

#include "processor/ParameterLayout.h"
#include "processor/SorvelAudioProcessor.h"

namespace
{
    // The processor owns the parameter, so the reference must not outlive it. The index is not
    // checked here; callers keep to 0 to 4.
    juce::RangedAudioParameter& param (SorvelAudioProcessor& p, int index)
    {
        return *p.getParameterList()[(size_t) index];
    }
}

TEST (ParameterLayout, NamesAndIdentifiers)
{
    const char* names[] = { "Gain", "Texture", "Drywet", "Output", "Auto Makeup" };
    const char* ids[]   = { "gain", "texture", "drywet", "output", "automakeup" };

    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (parameterName (i), names[i]);
        EXPECT_EQ (parameterId (i), ids[i]);
    }

    // 5 and -1 are the nearest indices outside the table on either side; both must give the
    // fallback name.
    EXPECT_EQ (parameterName (5), "Unknown");
    EXPECT_EQ (parameterName (-1), "Unknown");
}

TEST (ParameterLayout, ParametersInOrderWithDefaultsAndLabels)
{
    SorvelAudioProcessor processor;
    const auto& list = processor.getParameterList();
    // The size is asserted, not just expected, because the loop below indexes both lists up to 4.
    ASSERT_EQ (list.size(), 5u);
    ASSERT_EQ (processor.getParameters().size(), 5);

    struct Row { const char* id; float defaultNormalised; const char* label; };
    // Gain's default is 0 dB in a range from -12 to 24: (0 + 12) / 36 is one third.
    const Row rows[] = { { "gain", 0.33333334f, "dB" }, { "texture", 0.0f, "" }, { "drywet", 0.5f, "%" },
                         { "output", 0.5f, "dB" }, { "automakeup", 0.0f, "" } };

    for (int i = 0; i < 5; ++i)
    {
        auto* p = list[(size_t) i];
        SCOPED_TRACE (rows[i].id);
        // Both lists must hold the same objects in the same order, so that an index means one
        // parameter to the tests and to the host.
        EXPECT_EQ (p, processor.getParameters()[i]);
        EXPECT_EQ (p->paramID, rows[i].id);
        EXPECT_EQ (p->getValue(), rows[i].defaultNormalised);
        EXPECT_EQ (p->getDefaultValue(), rows[i].defaultNormalised);
        EXPECT_EQ (p->getLabel(), rows[i].label);
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());
        EXPECT_FALSE (p->isOrientationInverted());
        EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (p), nullptr);
    }

    // Widening a float to double is exact, so this pins the very bits of the default, the float
    // nearest to one third.
    EXPECT_EQ ((double) list[0]->getValue(), 0.3333333432674408);
}

TEST (ParameterLayout, LinearRangeMapsThroughSpanAndReciprocal)
{
    auto range = makeLinearRange (-12.0f, 24.0f);
    const float span = 36.0f;
    // Multiplying by the rounded reciprocal can differ from a division in the last bit, and the
    // comparisons below are exact, so the expected values follow the same steps as the range.
    const float reciprocal = 1.0f / span;

    EXPECT_EQ (range.start, -12.0f);
    EXPECT_EQ (range.end, 24.0f);
    EXPECT_EQ (range.interval, 0.0f);
    EXPECT_EQ (range.skew, 1.0f);
    EXPECT_FALSE (range.symmetricSkew);

    for (float v : { 0.0f, 0.1f, 0.33333334f, 0.5f, 0.77f, 1.0f })
        EXPECT_EQ (range.convertFrom0to1 (v), -12.0f + span * v);

    for (float x : { -12.0f, -7.31f, 0.0f, 6.0f, 24.0f })
        EXPECT_EQ (range.convertTo0to1 (x), (x + 12.0f) * reciprocal);

    EXPECT_EQ (range.snapToLegalValue (-30.0f), -12.0f);
    EXPECT_EQ (range.snapToLegalValue (30.0f), 24.0f);
    // With an interval of 0 a value inside the range is clamped to nothing and rounded to nothing.
    EXPECT_EQ (range.snapToLegalValue (1.25f), 1.25f);
}

TEST (ParameterLayout, DisplayTexts)
{
    SorvelAudioProcessor processor;

    struct Row { int index; float normalised; const char* text; };
    // The text shows the real value with two decimals and no label: Gain at 0.5 is -12 + 36 * 0.5
    // = 6.00. Drywet shows a percentage, and Auto Makeup shows the step it snaps to.
    const Row rows[] = {
        { 0, 0.0f, "-12.00" }, { 0, 1.0f, "24.00" }, { 0, 0.5f, "6.00" },
        { 3, 0.25f, "-9.00" }, { 3, 0.5f, "0.00" },
        { 1, 0.375f, "37.50" }, { 1, 1.0f, "100.00" },
        { 2, 0.5f, "50.00" }, { 2, 1.0f, "100.00" }, { 2, 0.0f, "0.00" },
        { 4, 0.49f, "0.00" }, { 4, 0.5f, "1.00" }, { 4, 1.0f, "1.00" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.index) + " at " + juce::String (row.normalised));
        EXPECT_EQ (param (processor, row.index).getText (row.normalised, 1024), row.text);
    }

    // A short maximum length does not cut the text.
    EXPECT_EQ (param (processor, 0).getText (0.0f, 2), "-12.00");
}

TEST (ParameterLayout, TypedTexts)
{
    SorvelAudioProcessor processor;

    struct Row { int index; const char* text; float normalised; };
    // A text without a number counts as the real value 0, which for Gain is one third and not the
    // range's start. Numbers past an end are clamped: 250 typed for Drywet means 2.5 and ends at
    // 1.
    const Row rows[] = {
        { 0, "6", 0.5f }, { 0, "6 dB", 0.5f }, { 0, "30", 1.0f }, { 0, "loud", 0.33333334f },
        { 3, "-9", 0.25f }, { 3, "  18", 1.0f },
        { 2, "25", 0.25f }, { 2, "50.00", 0.5f }, { 2, "50 %", 0.5f }, { 2, "250", 1.0f }, { 2, "-5", 0.0f },
        { 1, "37.5", 0.375f },
        { 4, "0.4", 0.0f }, { 4, "0.5", 1.0f },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.index) + " typed " + row.text);
        EXPECT_FLOAT_EQ (param (processor, row.index).getValueForText (row.text), row.normalised);
    }
}

TEST (ParameterLayout, TypedWordsGiveZeroAndOverflowsTheRangeEnd)
{
    SorvelAudioProcessor processor;

    // JUCE's reader takes a text that starts with "nan" or "inf" for a non-finite number, and
    // gathers an exponent in an int; here a word is a text without a number, and a number too
    // large for any range goes to the end on its side, whatever the length of its exponent.
    enum Outcome { zero, start, end };
    // The exponent 4294967297 is 2^32 + 1: wrapped to 32 bits it would be 1, and the text would
    // read as 10 instead of a huge number.
    const std::pair<const char*, Outcome> texts[] = {
        { "nan", zero },           { "Nancy", zero },          { "-nan", zero },
        { "inf", zero },           { "-inf", zero },           { "info", zero },
        { "Infinity", zero },      { "1e309", end },           { "-1e400", start },
        { "1e99999999999", end },  { "1e4294967297", end },    { "-1e99999999999", start },
        { "1e-99999999999", zero }, { "0e400", zero },
    };

    // Each parameter's normalised value of the real value 0; Drywet's texts are percentages.
    const float normalisedZero[] = { 0.33333334f, 0.0f, 0.0f, 0.5f, 0.0f };

    for (int index = 0; index < 5; ++index)
    {
        for (const auto& [text, outcome] : texts)
        {
            // Zero and start differ for Gain (one third against 0) and Output (0.5 against 0); for
            // the other three both are 0.
            const auto expected = outcome == zero ? normalisedZero[index] : (outcome == end ? 1.0f : 0.0f);
            EXPECT_EQ (param (processor, index).getValueForText (text), expected) << index << " typed " << text;
        }
    }
}

TEST (ParameterLayout, AutoMakeupSnapsToWholeSteps)
{
    SorvelAudioProcessor processor;
    auto& automakeup = param (processor, 4);

    // The halfway value 0.5 goes up to 1, the same threshold as in the texts.
    const std::pair<float, float> cases[] = { { 0.49f, 0.0f }, { 0.5f, 1.0f }, { 0.7f, 1.0f }, { 1.0f, 1.0f }, { 0.2f, 0.0f } };

    for (auto [set, readBack] : cases)
    {
        automakeup.setValueNotifyingHost (set);
        EXPECT_EQ (automakeup.getValue(), readBack) << set;
    }
}

TEST (ParameterLayout, OutOfRangeNormalisedValuesClamp)
{
    SorvelAudioProcessor processor;

    // Auto Makeup, index 4, is left out; its snapping has its own test above.
    for (int i = 0; i < 4; ++i)
    {
        param (processor, i).setValueNotifyingHost (1.7f);
        EXPECT_EQ (param (processor, i).getValue(), 1.0f);
        param (processor, i).setValueNotifyingHost (-3.0f);
        EXPECT_EQ (param (processor, i).getValue(), 0.0f);
    }
}
