/*
 * Locates the built bundle from a compile-time path and hosts it with JUCE's VST3 classes.
 * createInstance scans the bundle through description and instantiates what was found; componentOf
 * and pumpMessages then serve the running instance. A failed scan or creation is reported to
 * GoogleTest and an empty result returned, so callers check for null.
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
        // A bundle called Name.vst3 gives Contents/x86_64-linux/Name.so.
        return bundle().getChildFile ("Contents/x86_64-linux")
                       .getChildFile (bundle().getFileNameWithoutExtension() + ".so");
    }

    juce::PluginDescription description()
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, bundle().getFullPathName());

        if (found.isEmpty())
        {
            ADD_FAILURE() << "no plug-in found in " << bundle().getFullPathName();
            return {};
        }

        // Returned as a copy, because the array deletes its descriptions on return.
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
        struct Visitor : juce::ExtensionsVisitor
        {
            void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
            // Stays null when the instance does not present itself as a VST3 client.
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
