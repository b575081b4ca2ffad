#pragma once

// The module loaded as a host loads it: dlopen, ModuleEntry, GetPluginFactory.

#include <dlfcn.h>

#include "BundleHost.h"

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

/** One interface of an object, or nullptr; the caller releases it. */
template <typename Interface>
Interface* queryFrom (Steinberg::FUnknown* object)
{
    Interface* result = nullptr;

    if (object == nullptr || object->queryInterface (Interface::iid, (void**) &result) != Steinberg::kResultOk)
        return nullptr;

    return result;
}

/** Holds the built module open, entered, with its factory, for the object's lifetime. */
struct LoadedModule
{
    LoadedModule()
    {
        handle = dlopen (BundleHost::sharedObject().getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);

        if (handle == nullptr)
            return;

        if (auto entry = reinterpret_cast<bool (*) (void*)> (dlsym (handle, "ModuleEntry")))
            entered = entry (handle);

        if (auto getFactory = reinterpret_cast<Steinberg::IPluginFactory* (*)()> (dlsym (handle, "GetPluginFactory")))
            factory = getFactory();
    }

    ~LoadedModule()
    {
        if (factory != nullptr)
            factory->release();

        if (entered)
            if (auto exit = reinterpret_cast<bool (*)()> (dlsym (handle, "ModuleExit")))
                exit();

        if (handle != nullptr)
            dlclose (handle);
    }

    LoadedModule (const LoadedModule&) = delete;
    LoadedModule& operator= (const LoadedModule&) = delete;

    void* handle = nullptr;
    bool entered = false;
    Steinberg::IPluginFactory* factory = nullptr;
};
