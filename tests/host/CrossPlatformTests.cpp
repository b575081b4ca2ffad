// The Linux and the Windows bundle side by side: each renders the same input with the same
// settings and saves a state into a shared folder (CrossPlatformOutput), then each reads what
// the other wrote (CrossPlatform). ctest runs the two platforms' halves in that order.

#include <gtest/gtest.h>

#include "BundleHost.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace
{
   #if JUCE_WINDOWS
    const juce::String thisPlatform = "windows", otherPlatform = "linux";
   #else
    const juce::String thisPlatform = "linux", otherPlatform = "windows";
   #endif

    using Values = std::array<float, 6>; // the five parameters, then the client's Bypass

    // Values the parameters store exactly, so no re-sent value resets the bundle's peaks at a
    // moment that depends on its message thread.
    const Values makeupOff { 0.25f, 0.75f, 0.5f, 0.125f, 0.0f, 0.0f };
    const Values makeupOn  { 0.25f, 0.75f, 0.5f, 0.125f, 1.0f, 0.0f };
    const Values savedValues { 0.25f, 0.75f, 0.5f, 0.125f, 1.0f, 1.0f };
    // Differs from savedValues in all six places, so a restore that skips even one value shows up
    // in the comparison.
    const Values unlikeSaved { 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f };

    const double sampleRates[] = { 44100.0, 48000.0, 88200.0, 96000.0 };
    // One cycle is 2468 samples. At 44.1 kHz the 22050 samples take eight cycles and then seven
    // more blocks, the last cut from 512 to 414. No entry may exceed maxBlockSize, which is what
    // the instance is prepared for.
    const int blockSizes[] = { 512, 512, 256, 100, 1, 511, 512, 64 };
    constexpr int maxBlockSize = 512;

    juce::File exchangeFolder()
    {
        return juce::File (juce::SystemStats::getEnvironmentVariable ("RYX_EXCHANGE_DIR", {}));
    }

    juce::File renderFile (const juce::String& platform)  { return exchangeFolder().getChildFile ("render-" + platform + ".f32"); }
    juce::File stateFile (const juce::String& platform)   { return exchangeFolder().getChildFile ("state-" + platform + ".bin"); }

    /** Noise and a triangle wave in loudness steps, made with integer and exactly rounded
        float arithmetic only, so that both platforms feed the bundle the same bits. */
    float inputSample (int channel, int64_t n)
    {
        // Gives each channel and sample its own counter (n = 5 gives 10 and 11), then scrambles
        // it. The products wrap modulo 2^32, which is well defined only because the type is
        // unsigned.
        auto seed = (uint32_t) (n * 2 + channel) * 2654435761u;
        seed ^= seed >> 15;
        seed *= 2246822519u;
        seed ^= seed >> 13;
        const auto noise = (float) (int32_t) seed / 2147483648.0f;

        const auto period = channel == 0 ? 200 : 330;
        const auto phase = (int) (n % period);
        // For channel 0 (period 200), phase 0 gives -1, phase 100 gives 100 / 50 - 1 = 1 and phase
        // 150 gives 0. For channel 1, 330 / 4 truncates to 82, so its peak is 165 / 82 - 1, about
        // 1.012.
        const auto triangle = (float) (phase < period / 2 ? phase : period - phase) / (float) (period / 4) - 1.0f;

        const float steps[] = { 0.2f, 0.7f, 1.4f, 0.05f };
        // Each step lasts 6000 samples. The shortest render, 22050 samples, still reaches the
        // fourth step, which starts at 18000; the 1.4 step pushes the input beyond full scale.
        return steps[(n / 6000) % 4] * (0.7f * triangle + 0.3f * noise);
    }

    std::unique_ptr<juce::AudioPluginInstance> hostedWith (const Values& values, double sampleRate)
    {
        auto instance = BundleHost::createInstance (sampleRate, maxBlockSize);

        if (instance == nullptr)
            return nullptr;

        instance->setBusesLayout ({ { juce::AudioChannelSet::stereo() }, { juce::AudioChannelSet::stereo() } });

        // Values go in by index, so the hosted parameters must come in the order of Values, with
        // Bypass last.
        for (int i = 0; i < 6; ++i)
            instance->getParameters()[i]->setValueNotifyingHost (values[(size_t) i]);

        // Gives the updates these changes post time to arrive before the caller renders or reads
        // the state.
        BundleHost::pumpMessages (300);
        return instance;
    }

    /** Half a second of stereo at each rate, make-up off and on, one case after the other. */
    std::vector<float> render()
    {
        std::vector<float> out;

        for (const auto* values : { &makeupOff, &makeupOn })
            for (auto rate : sampleRates)
            {
                // A fresh instance for each case keeps filter, smoothing or peak history from
                // leaking into the next one. The order of cases must be the same on both
                // platforms, because the files are compared index by index.
                auto instance = hostedWith (*values, rate);

                if (instance == nullptr)
                    return {};

                instance->prepareToPlay (rate, maxBlockSize);
                juce::AudioBuffer<float> buffer (2, maxBlockSize);
                juce::MidiBuffer midi;
                const auto length = (int64_t) rate / 2;

                for (int64_t n = 0, block = 0; n < length; n += buffer.getNumSamples(), ++block)
                {
                    // The last block shrinks to what is left of the length. Reallocation is
                    // avoided, and old contents need no clearing because the loop below overwrites
                    // every sample. The outer loop's step then reads this new size.
                    buffer.setSize (2, (int) std::min<int64_t> (blockSizes[block % 8], length - n), false, false, true);

                    for (int c = 0; c < 2; ++c)
                        for (int i = 0; i < buffer.getNumSamples(); ++i)
                            buffer.setSample (c, i, inputSample (c, n + i));

                    instance->processBlock (buffer, midi);

                    // Stored interleaved: sample i of channel c within a case lies 2 * (n + i) + c
                    // floats after that case's start.
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                        for (int c = 0; c < 2; ++c)
                            out.push_back (buffer.getSample (c, i));
                }

                instance->releaseResources();
            }

        return out;
    }

    // Reads the file back as raw floats in native byte order. A file that is missing yields an
    // empty vector rather than a failure, so the caller has to check for that.
    std::vector<float> readRender (const juce::File& file)
    {
        juce::MemoryBlock data;
        file.loadFileAsData (data);
        std::vector<float> samples (data.getSize() / sizeof (float));
        std::memcpy (samples.data(), data.getData(), samples.size() * sizeof (float));
        return samples;
    }

    Values valuesOf (juce::AudioPluginInstance& instance)
    {
        Values v {};

        for (int i = 0; i < 6; ++i)
            v[(size_t) i] = instance.getParameters()[i]->getValue();

        return v;
    }
}

TEST (CrossPlatformOutput, WritesItsRenderAndItsSavedState)
{
    ASSERT_TRUE (exchangeFolder().createDirectory()) << "RYX_EXCHANGE_DIR names no folder";

    const auto samples = render();
    ASSERT_FALSE (samples.empty());
    // appendData writes at the end of an existing file, so a render left from an earlier run would
    // otherwise stay in front of this one.
    renderFile (thisPlatform).deleteFile();
    ASSERT_TRUE (renderFile (thisPlatform).appendData (samples.data(), samples.size() * sizeof (float)));

    auto source = hostedWith (savedValues, 44100.0);
    ASSERT_NE (source, nullptr);
    // Checks that the values really took hold before saving, so that a mismatch in the other
    // platform's restore test points to the state and not to this setup.
    ASSERT_EQ (valuesOf (*source), savedValues);

    juce::MemoryBlock state;
    source->getStateInformation (state);
    ASSERT_TRUE (stateFile (thisPlatform).replaceWithData (state.getData(), state.getSize()));
}

TEST (CrossPlatform, RendersEqualToTheOtherPlatform)
{
    const auto ours = readRender (renderFile (thisPlatform));
    const auto theirs = readRender (renderFile (otherPlatform));
    // Needed besides the size check: two missing files would have equal sizes, and the loop would
    // then compare nothing and pass.
    ASSERT_FALSE (ours.empty());
    ASSERT_EQ (ours.size(), theirs.size());

    size_t differing = 0;
    float largest = 0.0f;

    for (size_t i = 0; i < ours.size(); ++i)
    {
        // A NaN difference would slip through the limit below, since std::max (largest, NaN)
        // returns largest.
        ASSERT_TRUE (std::isfinite (ours[i]) && std::isfinite (theirs[i])) << "sample " << i;
        const auto difference = std::abs (ours[i] - theirs[i]);
        differing += difference != 0.0f ? 1 : 0;
        largest = std::max (largest, difference);
    }

    std::cout << differing << " of " << ours.size() << " samples differ between " << thisPlatform
              << " and " << otherPlatform << ", by at most " << largest << std::endl;
    // Only the largest difference decides the result; the count of differing samples is just
    // printed.
    EXPECT_LE (largest, 1.0e-6f);
}

TEST (CrossPlatform, RestoresTheOtherPlatformsSavedState)
{
    juce::MemoryBlock state;
    ASSERT_TRUE (stateFile (otherPlatform).loadFileAsData (state));

    auto restored = hostedWith (unlikeSaved, 44100.0);
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (state.getData(), (int) state.getSize());
    BundleHost::pumpMessages();
    EXPECT_EQ (valuesOf (*restored), savedValues);
}
