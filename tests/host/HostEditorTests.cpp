// The plug-in's view as a host sees it: through IPlugView directly, and in a real window
// through JUCE's VST3 hosting, with a screenshot for a person to look at.

#include <gtest/gtest.h>

#include "DirectInstance.h"
#include "HostViewPlatform.h"

#include <juce_gui_extra/juce_gui_extra.h>

using namespace Steinberg;

namespace
{
    // The name of the first test repeats these two numbers.
    constexpr int viewWidth = 445;
    constexpr int viewHeight = 689;

    bool isBarColour (juce::Colour c)
    {
        // Green must be strong and clearly above red: green 200 with red 130 passes (70), with red
        // 150 it fails (50), and white fails because the two are equal. Blue is not considered.
        return c.getGreen() > 150 && (int) c.getGreen() - (int) c.getRed() > 60;
    }

    int countPixels (const juce::Image& image, juce::Rectangle<int> area, std::function<bool (juce::Colour)> test)
    {
        int n = 0;

        // The right and bottom edges are exclusive, so an area 38 wide and 200 high covers 7600
        // pixels.
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += test (image.getPixelAt (x, y)) ? 1 : 0;

        return n;
    }

    juce::File screenshotFolder()
    {
        return juce::File (RYX_SCREENSHOT_DIR);
    }
}

TEST (HostEditor, TheViewIsFixedAt445By689AndCannotBeResized)
{
    DirectInstance plugin;
    ASSERT_NE (plugin.module.handle, nullptr) << dlerror();
    ASSERT_TRUE (plugin.connected);

    auto* view = plugin.controller->createView (Vst::ViewType::kEditor);
    ASSERT_NE (view, nullptr);
    HostFrame frame;
    EXPECT_EQ (view->isPlatformTypeSupported (viewType()), kResultTrue);
    EXPECT_EQ (view->setFrame (&frame), kResultOk);

    ViewRect size;
    ASSERT_EQ (view->getSize (&size), kResultOk);
    EXPECT_EQ (size.getWidth(), viewWidth);
    EXPECT_EQ (size.getHeight(), viewHeight);

    EXPECT_EQ (view->canResize(), kResultFalse);

    // A host that asks anyway is told the view's own size.
    ViewRect wanted (0, 0, 600, 800);
    view->checkSizeConstraint (&wanted);
    EXPECT_EQ (wanted.getWidth(), viewWidth);
    EXPECT_EQ (wanted.getHeight(), viewHeight);
    EXPECT_EQ (frame.resizeRequests, 0) << "the view never asks to change its size";

    view->setFrame (nullptr);
    view->release();
    BundleHost::pumpMessages();
}

TEST (HostEditor, OpensInARealWindowAtItsSizeAndKeepsIt)
{
    auto instance = BundleHost::createInstance();
    ASSERT_NE (instance, nullptr);

    std::unique_ptr<juce::AudioProcessorEditor> view (instance->createEditorIfNeeded());
    ASSERT_NE (view, nullptr);
    EXPECT_EQ (view->getWidth(), viewWidth);
    EXPECT_EQ (view->getHeight(), viewHeight);

    // As a host shows it: the view in a window of its own, on the X screen.
    juce::DocumentWindow window ("Korvane Studio Ryx Saturator", juce::Colours::black, 0);
    window.setUsingNativeTitleBar (false);
    window.setContentNonOwned (view.get(), true);
    // Away from the top-left corner, where tests running beside this one open their windows.
    window.setTopLeftPosition (hostWindowLeft, 140);
    window.setVisible (true);
    window.toFront (false);
    BundleHost::pumpMessages (1500);

    ASSERT_NE (window.getPeer(), nullptr);
    EmbeddedPluginWindow* pluginWindow = nullptr;

    for (auto* child : view->getChildren())
        if (auto* embedded = dynamic_cast<EmbeddedPluginWindow*> (child))
            pluginWindow = embedded;

    ASSERT_NE (pluginWindow, nullptr) << "the plug-in's own window, embedded";
    EXPECT_EQ (pluginWindow->getBounds(), juce::Rectangle<int> (0, 0, viewWidth, viewHeight));

    auto folder = screenshotFolder();
    window.toFront (false);
    BundleHost::pumpMessages (200);
    auto shot = grabScreen (view->getScreenBounds(), folder.getChildFile ("editor.png"));
    grabScreen (window.getScreenBounds(), folder.getChildFile ("editor-window.png"));
    std::cout << "screenshot: " << folder.getChildFile ("editor.png").getFullPathName() << std::endl;

    ASSERT_TRUE (shot.isValid());
    ASSERT_EQ (shot.getBounds(), juce::Rectangle<int> (0, 0, viewWidth, viewHeight));

    // What the plug-in painted, not the host's black: the panel, the title, the two bars.
    auto all = shot.getBounds();
    EXPECT_LT (countPixels (shot, all, [] (juce::Colour c) { return c.getBrightness() < 0.02f; }), all.getWidth() * all.getHeight() / 100);
    EXPECT_GT (countPixels (shot, { 0, 0, viewWidth, 75 }, isBarColour), 200) << "the model name";
    EXPECT_GT (countPixels (shot, { 50, 360, 38, 200 }, isBarColour), 500) << "the Drywet bar";
    EXPECT_GT (countPixels (shot, { 363, 360, 38, 200 }, isBarColour), 500) << "the Output bar";

    // The host makes its window bigger: the plug-in's window keeps its size.
    window.setContentComponentSize (600, 800);
    BundleHost::pumpMessages (300);
    EXPECT_EQ (pluginWindow->getWidth(), viewWidth);
    EXPECT_EQ (pluginWindow->getHeight(), viewHeight);

    window.clearContentComponent();
    view.reset();
    BundleHost::pumpMessages();
}
