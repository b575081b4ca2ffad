/*
 * Finds the built bundle on disk and loads it through JUCE's VST3 hosting. The path from
 * RYX_BUNDLE_PATH goes through a scan that yields a description, and createInstance scans again
 * for each instance it builds. Failures are recorded as non-fatal gtest failures, so the calling
 * test runs on with an empty description or a null pointer and must check for it.
 */
#include "BundleHost.h"

#include <gtest/gtest.h>

namespace BundleHost
{
    juce::File bundle()
    {
        return juce::File (RYX_BUNDLE_PATH);
    }

    juce::File sharedObject()
    {
       #if JUCE_WINDOWS
        // The Windows module has the bundle's full name, extension included:
        // X.vst3/Contents/x86_64-win/X.vst3, where Linux has X.so.
        return bundle().getChildFile ("Contents/x86_64-win").getChildFile (bundle().getFileName());
       #else
        return bundle().getChildFile ("Contents/x86_64-linux")
                       .getChildFile (bundle().getFileNameWithoutExtension() + ".so");
       #endif
    }

    juce::PluginDescription description()
    {
        // JUCE's Windows hosting loads the module file, as a scan finds it; on Linux it maps
        // the bundle to its shared object itself.
       #if JUCE_WINDOWS
        const auto path = sharedObject().getFullPathName();
       #else
        const auto path = bundle().getFullPathName();
       #endif

        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, path);

        if (found.isEmpty())
        {
            ADD_FAILURE() << "no plug-in found in " << path;
            return {};
        }

        return *found.getFirst();
    }

    std::unique_ptr<juce::AudioPluginInstance> createInstance (double sampleRate, int blockSize)
    {
        juce::VST3PluginFormat format;
        juce::String error;
        auto instance = format.createInstanceFromDescription (description(), sampleRate, blockSize, error);

        if (instance == nullptr)
            ADD_FAILURE() << "could not create the plug-in: " << error;

        return instance;
    }

    Steinberg::Vst::IComponent* componentOf (juce::AudioPluginInstance& instance)
    {
        // JUCE calls back with the client that matches the instance's format, so the pointer stays
        // null for an instance that is not VST3. No reference is added here: use it only while the
        // instance lives.
        struct Visitor : juce::ExtensionsVisitor
        {
            void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
            Steinberg::Vst::IComponent* component = nullptr;
        } visitor;

        instance.getExtensions (visitor);
        return visitor.component;
    }

    void pumpMessages (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }
}
