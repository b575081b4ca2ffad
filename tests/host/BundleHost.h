#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace Steinberg::Vst { class IComponent; }

/** Plays the host for the built bundle, through JUCE's VST3 hosting. */
namespace BundleHost
{
    /** The built .vst3 bundle (an absolute path, as hosts need). */
    juce::File bundle();

    /** The module file inside the bundle: the shared object on Linux, the DLL on Windows. */
    juce::File sharedObject();

    /** The plug-in's description as JUCE's VST3 scanner reads it from the bundle. */
    juce::PluginDescription description();

    /** A new instance of the plug-in, created as a host creates it; fails the test when it cannot. */
    std::unique_ptr<juce::AudioPluginInstance> createInstance (double sampleRate = 44100.0, int blockSize = 512);

    /** The VST3 component behind a hosted instance, as JUCE's hosting holds it. */
    Steinberg::Vst::IComponent* componentOf (juce::AudioPluginInstance& instance);

    /** Lets posted messages (parameter updates, async callbacks) arrive. */
    void pumpMessages (int milliseconds = 50);
}
