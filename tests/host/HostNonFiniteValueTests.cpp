// NaN and ±inf as a host may send them, through the module's own VST3 interfaces: to the
// controller's setParamNormalized and in a process call's parameter changes.

#include <gtest/gtest.h>

#include "DirectInstance.h"

#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>

using namespace Steinberg;

namespace
{
    constexpr auto notANumber = std::numeric_limits<double>::quiet_NaN();
    constexpr auto infinity = std::numeric_limits<double>::infinity();
    constexpr int blockSize = 256;

    /** A stack object that needs no reference counting. */
    template <typename Interface>
    struct Unshared  : public Interface
    {
        tresult PLUGIN_API queryInterface (const TUID, void** obj) override { *obj = nullptr; return kNoInterface; }
        uint32 PLUGIN_API addRef() override  { return 1; }
        uint32 PLUGIN_API release() override { return 1; }
    };

    /** Records the last value of each parameter that the plug-in reports as edited. */
    struct ComponentHandler  : public Unshared<Vst::IComponentHandler>
    {
        tresult PLUGIN_API beginEdit (Vst::ParamID) override { return kResultOk; }
        tresult PLUGIN_API endEdit (Vst::ParamID) override   { return kResultOk; }
        tresult PLUGIN_API restartComponent (int32) override { return kResultOk; }

        tresult PLUGIN_API performEdit (Vst::ParamID id, Vst::ParamValue value) override
        {
            const std::lock_guard<std::mutex> lock (mutex);
            edits[id] = value;
            return kResultOk;
        }

        /** The last edit reported for the parameter, waiting up to two seconds for one. */
        std::optional<double> lastEdit (Vst::ParamID id)
        {
            for (int waited = 0; waited < 2000; waited += 5)
            {
                {
                    const std::lock_guard<std::mutex> lock (mutex);

                    if (const auto found = edits.find (id); found != edits.end())
                        return found->second;
                }

                // On Linux the plug-in runs a message thread of its own; on Windows its messages
                // come through this thread's queue, which the host has to pump.
                juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
            }

            return {};
        }

        void forget()
        {
            const std::lock_guard<std::mutex> lock (mutex);
            edits.clear();
        }

        std::mutex mutex;
        std::map<Vst::ParamID, double> edits;
    };

    /** One change of one parameter, at the start of the block. */
    struct OneChange  : public Unshared<Vst::IParameterChanges>
    {
        struct Queue  : public Unshared<Vst::IParamValueQueue>
        {
            Vst::ParamID PLUGIN_API getParameterId() override { return id; }
            int32 PLUGIN_API getPointCount() override        { return 1; }

            tresult PLUGIN_API getPoint (int32 index, int32& offset, Vst::ParamValue& v) override
            {
                if (index != 0)
                    return kResultFalse;

                offset = 0;
                v = value;
                return kResultTrue;
            }

            tresult PLUGIN_API addPoint (int32, Vst::ParamValue, int32&) override { return kResultFalse; }

            Vst::ParamID id = 0;
            Vst::ParamValue value = 0.0;
        } queue;

        int32 PLUGIN_API getParameterCount() override                              { return 1; }
        Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override  { return index == 0 ? &queue : nullptr; }
        Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID&, int32&) override { return nullptr; }
    };

    /** The module, its controller reporting to a handler, active and processing at 48 kHz. */
    struct ActiveInstance
    {
        ActiveInstance()
        {
            if (! plugin.connected)
                return;

            plugin.controller->setComponentHandler (&handler);
            processor = queryFrom<Vst::IAudioProcessor> (plugin.component);

            Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, blockSize, 48000.0 };
            ready = processor != nullptr
                 && processor->setupProcessing (setup) == kResultOk
                 && plugin.component->setActive (true) == kResultOk;

            if (ready)
                processor->setProcessing (true);
        }

        ~ActiveInstance()
        {
            if (ready)
            {
                processor->setProcessing (false);
                plugin.component->setActive (false);
            }

            if (processor != nullptr)
                processor->release();

            if (plugin.controller != nullptr)
                plugin.controller->setComponentHandler (nullptr);
        }

        Vst::ParamID idOf (int index)
        {
            Vst::ParameterInfo info {};
            plugin.controller->getParameterInfo (index, info);
            return info.id;
        }

        /** Renders one block of a sine, with the given parameter changes; true when every output sample is finite. */
        bool renderIsFinite (Vst::IParameterChanges* changes = nullptr)
        {
            std::array<std::array<float, blockSize>, 2> in {}, out {};

            for (int i = 0; i < blockSize; ++i)
                in[0][(size_t) i] = in[1][(size_t) i] = 0.5f * (float) std::sin (0.05 * i);

            float* inputs[] = { in[0].data(), in[1].data() };
            float* outputs[] = { out[0].data(), out[1].data() };
            Vst::AudioBusBuffers inBus {}, outBus {};
            inBus.numChannels = outBus.numChannels = 2;
            inBus.channelBuffers32 = inputs;
            outBus.channelBuffers32 = outputs;

            Vst::ProcessData data {};
            data.processMode = Vst::kRealtime;
            data.symbolicSampleSize = Vst::kSample32;
            data.numSamples = blockSize;
            data.numInputs = data.numOutputs = 1;
            data.inputs = &inBus;
            data.outputs = &outBus;
            data.inputParameterChanges = changes;

            if (processor->process (data) != kResultOk)
                return false;

            for (const auto& channel : out)
                for (auto sample : channel)
                    if (! std::isfinite (sample))
                        return false;

            return true;
        }

        /** The five values of the component's saved state, NaN where one cannot be read. */
        std::array<double, 5> savedValues()
        {
            std::array<double, 5> values;
            values.fill (notANumber);

            Steinberg::MemoryStream stream;

            if (plugin.component->getState (&stream) != kResultOk)
                return values;

            const auto xml = juce::AudioProcessor::getXmlFromBinary (stream.getData(), (int) stream.getSize());

            if (xml == nullptr)
                return values;

            const char* const ids[] = { "gain", "texture", "drywet", "output", "automakeup" };

            for (size_t i = 0; i < 5; ++i)
                if (xml->hasAttribute (ids[i]))
                    values[i] = xml->getStringAttribute (ids[i]).getDoubleValue();

            return values;
        }

        DirectInstance plugin;
        ComponentHandler handler;
        Vst::IAudioProcessor* processor = nullptr;
        bool ready = false;
    };

    struct Case { const char* name; double sent; double ends; };
    const Case cases[] = { { "NaN", notANumber, 0.0 }, { "+inf", infinity, 1.0 }, { "-inf", -infinity, 0.0 } };

    /** After a case: the sound and the state are finite, and the value is the one it ends at. */
    void expectFiniteAfter (ActiveInstance& host, int index, const Case& c)
    {
        EXPECT_TRUE (host.renderIsFinite());

        const auto saved = host.savedValues();

        for (auto value : saved)
            EXPECT_TRUE (value >= 0.0 && value <= 1.0) << value;

        EXPECT_EQ (saved[(size_t) index], c.ends);
    }
}

TEST (HostNonFiniteValues, ThroughTheControllersSetParamNormalized)
{
    ActiveInstance host;
    ASSERT_TRUE (host.ready);

    for (int index = 0; index < 5; ++index)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.name) + " for parameter " + juce::String (index));
            const auto id = host.idOf (index);
            host.plugin.controller->setParamNormalized (id, 0.7);
            host.handler.forget();

            host.plugin.controller->setParamNormalized (id, c.sent);

            // The plug-in puts a NaN right and tells the host, from its message thread.
            if (std::isnan (c.sent))
                EXPECT_EQ (host.handler.lastEdit (id), std::optional<double> (0.0));

            EXPECT_EQ (host.plugin.controller->getParamNormalized (id), c.ends);
            expectFiniteAfter (host, index, c);
        }
    }
}

TEST (HostNonFiniteValues, ThroughAProcessCallsParameterChanges)
{
    ActiveInstance host;
    ASSERT_TRUE (host.ready);

    for (int index = 0; index < 5; ++index)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.name) + " for parameter " + juce::String (index));
            OneChange change;
            change.queue.id = host.idOf (index);
            change.queue.value = 0.7;
            EXPECT_TRUE (host.renderIsFinite (&change));
            host.handler.forget();

            change.queue.value = c.sent;
            EXPECT_TRUE (host.renderIsFinite (&change));

            if (std::isnan (c.sent))
            {
                EXPECT_EQ (host.handler.lastEdit (change.queue.id), std::optional<double> (0.0));
                EXPECT_EQ (host.plugin.controller->getParamNormalized (change.queue.id), 0.0);
            }

            expectFiniteAfter (host, index, c);
        }
    }
}
