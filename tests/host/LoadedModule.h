#pragma once

// The module loaded as a host loads it: the platform's loader, its entry function,
// GetPluginFactory.

#include "BundleHost.h"

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

#if JUCE_WINDOWS
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #include <windows.h>

/** Why the last load failed, as dlerror () tells it on Linux. */
inline const char* dlerror()
{
    static thread_local char text[256];
    const auto code = GetLastError();
    std::snprintf (text, sizeof (text), "LoadLibraryW failed, error %lu", (unsigned long) code);
    return text;
}
#else
 #include <dlfcn.h>
#endif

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
        handle = open (BundleHost::sharedObject());

        if (handle == nullptr)
            return;

        entered = enter (handle);

        if (auto getFactory = reinterpret_cast<Steinberg::IPluginFactory* (*)()> (symbol (handle, "GetPluginFactory")))
            factory = getFactory();
    }

    ~LoadedModule()
    {
        if (factory != nullptr)
            factory->release();

        if (entered)
            leave (handle);

        if (handle != nullptr)
            close (handle);
    }

    LoadedModule (const LoadedModule&) = delete;
    LoadedModule& operator= (const LoadedModule&) = delete;

    void* handle = nullptr;
    bool entered = false;
    Steinberg::IPluginFactory* factory = nullptr;

private:
   #if JUCE_WINDOWS
    static void* open (const juce::File& file)          { return (void*) LoadLibraryW (file.getFullPathName().toWideCharPointer()); }
    static void* symbol (void* h, const char* name)     { return (void*) GetProcAddress ((HMODULE) h, name); }
    static void close (void* h)                         { FreeLibrary ((HMODULE) h); }

    // A Windows module's entry functions take no arguments.
    static bool enter (void* h)
    {
        auto entry = reinterpret_cast<bool (*)()> (symbol (h, "InitDll"));
        return entry != nullptr && entry();
    }

    static void leave (void* h)
    {
        if (auto exit = reinterpret_cast<bool (*)()> (symbol (h, "ExitDll")))
            exit();
    }
   #else
    static void* open (const juce::File& file)          { return dlopen (file.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL); }
    static void* symbol (void* h, const char* name)     { return dlsym (h, name); }
    static void close (void* h)                         { dlclose (h); }

    static bool enter (void* h)
    {
        auto entry = reinterpret_cast<bool (*) (void*)> (symbol (h, "ModuleEntry"));
        return entry != nullptr && entry (h);
    }

    static void leave (void* h)
    {
        if (auto exit = reinterpret_cast<bool (*)()> (symbol (h, "ModuleExit")))
            exit();
    }
   #endif
};
