// processBlock at 48 kHz, stereo, 512-sample blocks, beside the bare per-sample math that the
// signal path cannot do without: one double pow, one double sin and two log10f per sample.
//
// Counters: ns_per_sample is per sample of one channel (1024 per block here), so the two
// figures compare directly; realtime_factor is audio time processed per second of CPU time.

#include "processor/SorvelAudioProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <cmath>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int numChannels = 2;
    constexpr int numSourceBlocks = 64;

    /** Programme-like material around -6 dBFS, different in each block and channel. */
    const juce::AudioBuffer<float>& sourceSignal()
    {
        static const auto signal = []
        {
            juce::AudioBuffer<float> s (numChannels, blockSize * numSourceBlocks);
            juce::Random random (7);

            for (int c = 0; c < numChannels; ++c)
                for (int i = 0; i < s.getNumSamples(); ++i)
                {
                    const auto n = (double) i;
                    const auto tone = 0.35 * std::sin (0.0571 * n + c) + 0.15 * std::sin (0.00913 * n * (c + 1));
                    s.setSample (c, i, (float) tone + 0.02f * (random.nextFloat() - 0.5f));
                }

            return s;
        }();

        return signal;
    }

    /** Runs one block per iteration and reports the figures in plain numbers. */
    template <typename Block>
    void runBlocks (benchmark::State& state, Block&& processOneBlock)
    {
        const auto start = std::chrono::steady_clock::now();

        for (auto _ : state)
            processOneBlock();

        const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        const auto blocks = (double) state.iterations();
        state.counters["ns_per_sample"] = seconds * 1.0e9 / (blocks * numChannels * blockSize);
        state.counters["realtime_factor"] = blocks * blockSize / sampleRate / seconds;
    }

    void processBlockAt48k (benchmark::State& state)
    {
        SorvelAudioProcessor processor;
        processor.getParameterList()[4]->setValueNotifyingHost (state.range (0) != 0 ? 1.0f : 0.0f);
        processor.setPlayConfigDetails (numChannels, numChannels, sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);

        const auto& source = sourceSignal();
        juce::AudioBuffer<float> block (numChannels, blockSize);
        juce::MidiBuffer midi;
        int index = 0;

        runBlocks (state, [&]
        {
            for (int c = 0; c < numChannels; ++c)
                block.copyFrom (c, 0, source, c, index * blockSize, blockSize);

            processor.processBlock (block, midi);
            benchmark::DoNotOptimize (block.getReadPointer (0));
            benchmark::ClobberMemory();
            index = (index + 1) % numSourceBlocks;
        });
    }

    void perSampleMathFloor (benchmark::State& state)
    {
        const auto& source = sourceSignal();
        const auto trim = std::pow (10.0f, -0.2f);
        juce::AudioBuffer<float> results (numChannels, blockSize);
        int index = 0;

        runBlocks (state, [&]
        {
            for (int c = 0; c < numChannels; ++c)
            {
                const auto* x = source.getReadPointer (c, index * blockSize);
                auto* out = results.getWritePointer (c);

                // Each sample's result is stored, so no sample waits for the one before.
                for (int i = 0; i < blockSize; ++i)
                {
                    const auto y = (double) (trim * x[i]);
                    const auto p = std::pow (std::abs (y), 0.25);
                    const auto s = std::sin (y * p * 1.5707963267948966);
                    out[i] = (float) s + std::log10 (std::abs (x[i])) + std::log10 (std::abs ((float) s));
                }
            }

            benchmark::DoNotOptimize (results.getReadPointer (0));
            benchmark::ClobberMemory();
            index = (index + 1) % numSourceBlocks;
        });
    }
}

BENCHMARK (processBlockAt48k)->ArgName ("makeup")->Arg (0)->Arg (1);
BENCHMARK (perSampleMathFloor);

int main (int argc, char** argv)
{
    // The processor's parameter attachments need a message thread.
    juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
