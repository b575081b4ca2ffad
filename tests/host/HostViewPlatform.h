#pragma once

// What hosting the plug-in's view takes on each platform: the frame a host gives it, the
// window type it embeds, the component that embeds it, and a screen grab.

#include <gtest/gtest.h>
#include <juce_gui_extra/juce_gui_extra.h>

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

#include <map>

#if JUCE_WINDOWS
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #include <windows.h>
#endif

namespace HostViewPlatform
{
using namespace Steinberg;

#if JUCE_WINDOWS
/** The frame a Windows host gives a view: the plug-in runs its own message loop there. */
struct HostFrame  : public IPlugFrame
{
    tresult PLUGIN_API resizeView (IPlugView*, ViewRect*) override
    {
        ++resizeRequests;
        return kResultFalse;
    }

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual (iid, IPlugFrame::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
            *obj = static_cast<IPlugFrame*> (this);
        else
            *obj = nullptr;

        return *obj != nullptr ? kResultOk : kNoInterface;
    }

    // Lives on the test's stack, longer than the view that uses it.
    uint32 PLUGIN_API addRef() override   { return 1; }
    uint32 PLUGIN_API release() override  { return 1; }

    int resizeRequests = 0;
};

inline FIDString viewType()  { return kPlatformTypeHWND; }

/** Where the hosting window opens: the Linux and the Windows runs of this test share one
    screen, and each grabs its own window from it, so they open side by side. */
constexpr int hostWindowLeft = 1300;
using EmbeddedWindow = juce::HWNDComponent;

/** Grabs an area of the screen, the plug-in's own window included, as a person sees it. */
inline juce::Image grabScreen (juce::Rectangle<int> area, const juce::File& file)
{
    const auto w = area.getWidth(), h = area.getHeight();
    auto* screen = GetDC (nullptr);
    auto* memory = CreateCompatibleDC (screen);
    auto* bitmap = CreateCompatibleBitmap (screen, w, h);
    auto* previous = SelectObject (memory, bitmap);
    const bool copied = BitBlt (memory, 0, 0, w, h, screen, area.getX(), area.getY(), SRCCOPY) != 0;

    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof (info.bmiHeader);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<uint32_t> pixels ((size_t) (w * h));
    const bool read = copied && GetDIBits (memory, bitmap, 0, (UINT) h, pixels.data(), &info, DIB_RGB_COLORS) == h;

    SelectObject (memory, previous);
    DeleteObject (bitmap);
    DeleteDC (memory);
    ReleaseDC (nullptr, screen);

    if (! read)
    {
        ADD_FAILURE() << "screen grab failed";
        return {};
    }

    juce::Image image (juce::Image::RGB, w, h, false);

    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelAt (x, y, juce::Colour (0xff000000 | pixels[(size_t) (y * w + x)]));

    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
    return image;
}
#else
/** The frame a Linux host gives a view: it lends its run loop, so that the plug-in's
    messages are handled on the host's thread (here the test's JUCE message loop). */
struct HostFrame  : public IPlugFrame,
                    public Linux::IRunLoop
{
    ~HostFrame()
    {
        for (auto& entry : handlers)
            juce::LinuxEventLoop::unregisterFdCallback (entry.first);
    }

    tresult PLUGIN_API resizeView (IPlugView*, ViewRect*) override
    {
        ++resizeRequests;
        return kResultFalse;
    }

    tresult PLUGIN_API registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
    {
        if (handler == nullptr || handlers.count (fd) != 0)
            return kInvalidArgument;

        handlers[fd] = handler;
        juce::LinuxEventLoop::registerFdCallback (fd, [handler] (int descriptor) { handler->onFDIsSet (descriptor); });
        return kResultTrue;
    }

    tresult PLUGIN_API unregisterEventHandler (Linux::IEventHandler* handler) override
    {
        for (auto it = handlers.begin(); it != handlers.end();)
        {
            if (it->second == handler)
            {
                juce::LinuxEventLoop::unregisterFdCallback (it->first);
                it = handlers.erase (it);
            }
            else
            {
                ++it;
            }
        }

        return kResultTrue;
    }

    // JUCE's plug-in client asks for no timers.
    tresult PLUGIN_API registerTimer (Linux::ITimerHandler*, Linux::TimerInterval) override  { return kNotImplemented; }
    tresult PLUGIN_API unregisterTimer (Linux::ITimerHandler*) override                      { return kNotImplemented; }

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual (iid, IPlugFrame::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
            *obj = static_cast<IPlugFrame*> (this);
        else if (FUnknownPrivate::iidEqual (iid, Linux::IRunLoop::iid))
            *obj = static_cast<Linux::IRunLoop*> (this);
        else
            *obj = nullptr;

        return *obj != nullptr ? kResultOk : kNoInterface;
    }

    // Lives on the test's stack, longer than the view that uses it.
    uint32 PLUGIN_API addRef() override   { return 1; }
    uint32 PLUGIN_API release() override  { return 1; }

    std::map<Linux::FileDescriptor, Linux::IEventHandler*> handlers;
    int resizeRequests = 0;
};


inline FIDString viewType()  { return kPlatformTypeX11EmbedWindowID; }

/** Where the hosting window opens: beside the Windows run's (see above). */
constexpr int hostWindowLeft = 800;
using EmbeddedWindow = juce::XEmbedComponent;

/** Grabs an area of the X screen, the plug-in's own window included, as a person sees it. */
inline juce::Image grabScreen (juce::Rectangle<int> area, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();

    juce::ChildProcess grab;
    juce::StringArray command { "import", "-window", "root", "-crop",
                                juce::String (area.getWidth()) + "x" + juce::String (area.getHeight())
                                    + "+" + juce::String (area.getX()) + "+" + juce::String (area.getY()),
                                "+repage", file.getFullPathName() };

    if (! grab.start (command) || ! grab.waitForProcessToFinish (30000) || grab.getExitCode() != 0)
    {
        ADD_FAILURE() << "screen grab failed: " << grab.readAllProcessOutput();
        return {};
    }

    return juce::ImageFileFormat::loadFrom (file);
}
#endif
}

using HostViewPlatform::HostFrame;
using HostViewPlatform::hostWindowLeft;
using HostViewPlatform::grabScreen;
using HostViewPlatform::viewType;
using EmbeddedPluginWindow = HostViewPlatform::EmbeddedWindow;
