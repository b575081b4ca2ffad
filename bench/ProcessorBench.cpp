// processBlock at 48 kHz, stereo, 512-sample blocks, beside the shaper's own maths written the
// plain way, one double pow and one double sin per sample (shaperMathFloor).
//
// Counters: ns_per_sample is per sample of one channel (1024 per block here), so the figures
// compare directly; realtime_factor is audio time processed per second of CPU time;
// vs_shaper_floor is processBlock's time over that of shaperMathFloor's maths run on the same
// block straight after each processBlock, which holds still when the machine's speed does not.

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

    using Clock = std::chrono::steady_clock;

    double nsPerSample (Clock::duration time, benchmark::IterationCount blocks)
    {
        return std::chrono::duration<double, std::nano> (time).count() / ((double) blocks * numChannels * blockSize);
    }

    /**
        Runs one block per iteration and reports the figures in plain numbers. The second
        function, if any, runs after each block outside the block's time and has its own.
    */
    template <typename Block, typename Beside = void (*)()>
    Clock::duration runBlocks (benchmark::State& state, Block&& processOneBlock, Beside&& besideEachBlock = [] {})
    {
        Clock::duration time {}, besideTime {};

        for (auto _ : state)
        {
            const auto start = Clock::now();
            processOneBlock();
            const auto end = Clock::now();
            besideEachBlock();
            time += end - start;
            besideTime += Clock::now() - end;
        }

        const auto ns = nsPerSample (time, state.iterations());
        state.counters["ns_per_sample"] = ns;
        state.counters["realtime_factor"] = 1.0e9 / (ns * numChannels * sampleRate);
        return besideTime;
    }

    /** The shaper's own pow and sin, as it calls them, and nothing else, over one block. */
    void shaperMathOnly (const juce::AudioBuffer<float>& source, int index, juce::AudioBuffer<float>& results)
    {
        const auto trim = std::pow (10.0f, -0.2f);

        for (int c = 0; c < numChannels; ++c)
        {
            const auto* x = source.getReadPointer (c, index * blockSize);
            auto* out = results.getWritePointer (c);

            // Each sample's result is stored, so no sample waits for the one before.
            for (int i = 0; i < blockSize; ++i)
            {
                const auto y = (double) (trim * x[i]);
                const auto p = std::pow (std::abs (y), 0.25);
                out[i] = (float) std::sin (((y * p) * 3.141592653589793) * 0.5);
            }
        }

        benchmark::DoNotOptimize (results.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    void processBlockAt48k (benchmark::State& state)
    {
        SorvelAudioProcessor processor;
        processor.getParameterList()[4]->setValueNotifyingHost (state.range (0) != 0 ? 1.0f : 0.0f);
        processor.setPlayConfigDetails (numChannels, numChannels, sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);

        const auto& source = sourceSignal();
        juce::AudioBuffer<float> block (numChannels, blockSize);
        juce::AudioBuffer<float> floorResults (numChannels, blockSize);
        juce::MidiBuffer midi;
        int index = 0;

        // Filling the block is the host's work, so it happens outside the block's time.
        auto nextBlock = [&]
        {
            for (int c = 0; c < numChannels; ++c)
                block.copyFrom (c, 0, source, c, index * blockSize, blockSize);
        };

        nextBlock();

        // The floor block by block beside the processor, outside its time: this machine's speed
        // changes by half from one minute to the next, for every program on it, so only a floor
        // timed in step with the blocks gives a ratio that holds from run to run.
        const auto floorTime = runBlocks (state, [&]
        {
            processor.processBlock (block, midi);
            benchmark::DoNotOptimize (block.getReadPointer (0));
            benchmark::ClobberMemory();
        },
        [&]
        {
            shaperMathOnly (source, index, floorResults);
            index = (index + 1) % numSourceBlocks;
            nextBlock();
        });

        state.counters["vs_shaper_floor"] = state.counters["ns_per_sample"] / nsPerSample (floorTime, state.iterations());
    }

    void shaperMathFloor (benchmark::State& state)
    {
        const auto& source = sourceSignal();
        juce::AudioBuffer<float> results (numChannels, blockSize);
        int index = 0;

        runBlocks (state, [&]
        {
            shaperMathOnly (source, index, results);
            index = (index + 1) % numSourceBlocks;
        });
    }
}

BENCHMARK (processBlockAt48k)->ArgName ("makeup")->Arg (0)->Arg (1);
BENCHMARK (shaperMathFloor);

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
