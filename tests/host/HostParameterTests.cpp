/*
 * Checks the plug-in from the host's side: its identity, its parameters, the conversion between
 * values and text, edits and bypass. The fixture creates an instance through BundleHost for each
 * test, and the tests reach parameters by position, so the order 0 to 4 and then Bypass at 5 is
 * part of what is being pinned. Edits go in through setValueNotifyingHost, and audio is processed
 * in place between prepareToPlay and releaseResources.
 */
#include <gtest/gtest.h>

#include "BundleHost.h"

namespace
{
    struct HostParameters : ::testing::Test
    {
        void SetUp() override
        {
            instance = BundleHost::createInstance();
            // A fatal failure in SetUp makes GoogleTest skip the test body, which is why the tests
            // use the instance without checking it.
            ASSERT_NE (instance, nullptr);
        }

        // The index must be 0 to 5, since the pointer found there is dereferenced straight away.
        juce::AudioProcessorParameter& param (int index) { return *instance->getParameters()[index]; }

        std::unique_ptr<juce::AudioPluginInstance> instance;
    };
}

TEST_F (HostParameters, IdentityAsTheHostSeesIt)
{
    const auto desc = instance->getPluginDescription();
    EXPECT_EQ (desc.name, "Korvane Studio Ryx Saturator");
    EXPECT_EQ (desc.manufacturerName, "Korvane Studio Ltd.");
    EXPECT_EQ (desc.version, "1.0.1");
    EXPECT_EQ (desc.category, "Fx");
    EXPECT_FALSE (desc.isInstrument);
    EXPECT_EQ (instance->getName(), "Korvane Studio Ryx Saturator");
    EXPECT_FALSE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    EXPECT_EQ (instance->getTailLengthSeconds(), 0.0);
    // A single program is not announced to the host: no program list, no program parameter.
    EXPECT_EQ (instance->getNumPrograms(), 0);
}

TEST_F (HostParameters, FiveParametersThenBypass)
{
    // Fatal, because the code below indexes up to 5.
    ASSERT_EQ (instance->getParameters().size(), 6);

    struct Row { const char* name; float defaultValue; const char* label; const char* text; };
    // Defaults are normalised. Gain runs from -12 to 24 dB, so 0 dB lies at 12 / 36 = 0.33333334.
    const Row rows[] = {
        { "Gain", 0.33333334f, "dB", "0.00" },
        { "Texture", 0.0f, "", "0.00" },
        { "Drywet", 0.5f, "%", "50.00" },
        { "Output", 0.5f, "dB", "0.00" },
        { "Auto Makeup", 0.0f, "", "0.00" },
    };

    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE (rows[i].name);
        auto& p = param (i);
        EXPECT_EQ (p.getName (100), rows[i].name);
        EXPECT_NEAR (p.getDefaultValue(), rows[i].defaultValue, 1.0e-7f);
        EXPECT_NEAR (p.getValue(), rows[i].defaultValue, 1.0e-7f);
        EXPECT_EQ (p.getLabel(), rows[i].label);
        EXPECT_EQ (p.getCurrentValueAsText(), rows[i].text);
        EXPECT_TRUE (p.isAutomatable());
    }

    auto& bypass = param (5);
    EXPECT_EQ (bypass.getName (100), "Bypass");
    EXPECT_EQ (bypass.getValue(), 0.0f);
    EXPECT_EQ (instance->getBypassParameter(), &bypass);
}

TEST_F (HostParameters, DisplayTextsOfNormalisedValues)
{
    struct Row { int index; float normalised; const char* text; };
    // The mapping is linear: Gain at 0.5 is -12 + 0.5 * 36 = 6, Output at 0.25 is -18 + 0.25 * 36
    // = -9. Auto Makeup switches at 0.5, so 0.49 still reads as off.
    const Row rows[] = {
        { 0, 0.0f, "-12.00" }, { 0, 0.5f, "6.00" }, { 0, 1.0f, "24.00" },
        { 1, 0.375f, "37.50" },
        { 2, 0.25f, "25.00" },
        { 3, 0.25f, "-9.00" }, { 3, 1.0f, "18.00" },
        { 4, 0.49f, "0.00" }, { 4, 0.5f, "1.00" },
    };

    for (const auto& row : rows)
        EXPECT_EQ (param (row.index).getText (row.normalised, 1024), row.text) << row.index << " at " << row.normalised;
}

TEST_F (HostParameters, TypedWordsGiveZeroAndOverflowsTheRangeEnd)
{
    // Through the controller's getParamValueByString: each parameter's normalised value of
    // the real value 0, of its range's start and of its end.
    const float zero[] = { 0.33333334f, 0.0f, 0.0f, 0.5f, 0.0f };
    // "Nancy" and "info" must give the same result as the plain words they begin with.
    const char* const words[] = { "nan", "Nancy", "-nan", "inf", "info", "Infinity" };
    // 1e309 exceeds the largest double. The last exponent is 2^32 + 1: wrapped to 32 bits it would
    // read as 1e1, and Gain would land at 22 / 36 instead of 1.
    const char* const overflowsUp[] = { "1e309", "1e99999999999", "1e4294967297" };

    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE (param (i).getName (100));

        for (auto* text : words)
            EXPECT_EQ (param (i).getValueForText (text), zero[i]) << text;

        for (auto* text : overflowsUp)
            EXPECT_EQ (param (i).getValueForText (text), 1.0f) << text;

        EXPECT_EQ (param (i).getValueForText ("-1e400"), 0.0f);
    }
}

TEST_F (HostParameters, HostEditsReachThePlugIn)
{
    param (0).setValueNotifyingHost (0.5f);
    BundleHost::pumpMessages();
    EXPECT_EQ (param (0).getCurrentValueAsText(), "6.00");

    param (4).setValueNotifyingHost (0.7f);
    BundleHost::pumpMessages();
    EXPECT_EQ (param (4).getCurrentValueAsText(), "1.00");
}

TEST_F (HostParameters, BypassPassesEveryBlockThroughUnchanged)
{
    instance->prepareToPlay (44100.0, 256);

    auto processNoise = [this] (juce::AudioBuffer<float>& input)
    {
        // Seeded anew on each call, so every block gets the same noise, between -0.8 and 0.8.
        juce::Random random (42);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 256; ++i)
                input.setSample (c, i, random.nextFloat() * 1.6f - 0.8f);

        // A copy is processed, so the caller's buffer keeps the dry signal to compare with.
        juce::AudioBuffer<float> block (input);
        juce::MidiBuffer midi;
        instance->processBlock (block, midi);
        return block;
    };

    juce::AudioBuffer<float> input (2, 256);
    const auto processed = processNoise (input);

    // Compares exactly, without tolerance: one deviating sample is enough.
    auto differs = [] (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 256; ++i)
                if (a.getSample (c, i) != b.getSample (c, i))
                    return true;
        return false;
    };

    // The effect changes the audio when it runs, so the bypassed comparison below means something.
    EXPECT_TRUE (differs (processed, input));

    // No messages are pumped before the next block, and block 0 is already compared, so a fade
    // into bypass would fail.
    instance->getBypassParameter()->setValueNotifyingHost (1.0f);

    for (int block = 0; block < 3; ++block)
        EXPECT_FALSE (differs (processNoise (input), input)) << block;

    instance->releaseResources();
}
