/*
 * Checks how a ShadowKnobComponent places a knob beneath a picture overlay: the child tree, the
 * layout, which child gets the mouse, what a drag writes and what is painted. The tests build
 * their assemblies with makeAssembly, bound to the fixture's texture parameter, and reach the
 * children through holderOf, overlayOf and knobOf. Those helpers go by child index, so the first
 * test pins down the tree that the others take for granted.
 */
#include "ControlTestHelpers.h"
#include "editor/ShadowKnobComponent.h"

using namespace ControlTest;

namespace
{
    struct AssemblyTest : ProcessorFixture
    {
        juce::RangedAudioParameter& texture = param (1);
        std::unique_ptr<juce::DrawableImage> cap = makeSplitPicture (juce::Colours::red, juce::Colours::blue, 100, 100);
        std::unique_ptr<juce::DrawableImage> overlay = makeSolidPicture (juce::Colours::black.withAlpha ((juce::uint8) 128), 100, 100);

        std::unique_ptr<ShadowKnobComponent> makeAssembly (int width, int height)
        {
            // The fixture keeps ownership of both pictures and outlives an assembly that is local
            // to a test body.
            auto assembly = std::make_unique<ShadowKnobComponent> (overlay.get(), cap.get(), &texture, 0.0f, 275.0f);
            assembly->setBounds (0, 0, width, height);
            // A JUCE component starts invisible, and getComponentAt finds nothing in an invisible
            // one.
            assembly->setVisible (true);
            return assembly;
        }

        static juce::Component& holderOf (ShadowKnobComponent& a)   { return *a.getChildComponent (0); }
        static juce::Component& overlayOf (ShadowKnobComponent& a)  { return *a.getChildComponent (1); }
        static juce::Component& knobOf (ShadowKnobComponent& a)     { return *holderOf (a).getChildComponent (0); }
    };
}

TEST_F (AssemblyTest, BuildsTheKnobUnderTheOverlay)
{
    auto assembly = makeAssembly (95, 95);

    // This is an assertion because the helpers dereference the child pointer, and
    // getChildComponent gives null for an index that is not there.
    ASSERT_EQ (assembly->getNumChildComponents(), 2);
    EXPECT_NE (dynamic_cast<CaptionedScrollCnob*> (&holderOf (*assembly)), nullptr);
    EXPECT_NE (dynamic_cast<KnobShadow*> (&overlayOf (*assembly)), nullptr);
    ASSERT_EQ (holderOf (*assembly).getNumChildComponents(), 1);
    EXPECT_NE (dynamic_cast<ScrollKnobComponent*> (&knobOf (*assembly)), nullptr);

    EXPECT_TRUE (holderOf (*assembly).isVisible());
    EXPECT_TRUE (overlayOf (*assembly).isVisible());
    EXPECT_TRUE (knobOf (*assembly).isVisible());
}

TEST_F (AssemblyTest, LaysOutHolderOverlayAndASquareKnob)
{
    struct Row { int w, h; juce::Rectangle<int> knob; };
    // The knob's side is the width, whatever the height: 80 x 120 leaves 40 pixels free below it,
    // and 120 x 80 gives a 120 pixel square that reaches 40 pixels past the holder's bottom edge.
    const Row rows[] = { { 95, 95, { 0, 0, 95, 95 } }, { 80, 120, { 0, 0, 80, 80 } }, { 120, 80, { 0, 0, 120, 120 } } };

    for (const auto& row : rows)
    {
        auto assembly = makeAssembly (row.w, row.h);

        EXPECT_EQ (holderOf (*assembly).getBounds(), juce::Rectangle<int> (0, 0, row.w, row.h));
        EXPECT_EQ (overlayOf (*assembly).getBounds(), juce::Rectangle<int> (0, 0, row.w, row.h));
        EXPECT_EQ (knobOf (*assembly).getBounds(), row.knob) << row.w << " x " << row.h;
    }
}

TEST_F (AssemblyTest, EveryPointOverTheOverlayReachesTheKnob)
{
    auto assembly = makeAssembly (95, 95);
    auto& knob = knobOf (*assembly);

    // Steps of 7 run from 0 to 91, 14 places per axis, so points near the corners are probed as
    // well as the middle.
    for (int y = 0; y < 95; y += 7)
        for (int x = 0; x < 95; x += 7)
            ASSERT_EQ (assembly->getComponentAt (juce::Point<int> (x, y)), &knob) << x << ", " << y;

    // Both start as true, so a false result must come from the call.
    bool overlayTakesClicks = true, overlayChildrenTakeClicks = true;
    overlayOf (*assembly).getInterceptsMouseClicks (overlayTakesClicks, overlayChildrenTakeClicks);
    EXPECT_FALSE (overlayTakesClicks);
    EXPECT_FALSE (overlayChildrenTakeClicks);
}

TEST_F (AssemblyTest, ADragOverTheOverlayTurnsTheKnobAsABareKnobWould)
{
    // Set before the recorder is attached, so the recorded list starts with the drag.
    texture.setValueNotifyingHost (0.0f);
    auto assembly = makeAssembly (95, 95);
    ParameterRecorder recorder (texture);

    // JUCE sends the events to the component under the mouse.
    auto* target = assembly->getComponentAt (juce::Point<int> (47, 60));
    ASSERT_NE (target, nullptr);
    MouseDriver mouse (*target);

    // The points are in the assembly's coordinates and are converted to the target's. The pointer
    // moves up 10 pixels, and the release at the drag's last point adds no further value.
    mouse.press (target->getLocalPoint (assembly.get(), juce::Point<float> (47.0f, 60.0f)));
    mouse.drag (target->getLocalPoint (assembly.get(), juce::Point<float> (47.0f, 50.0f)));
    mouse.release (target->getLocalPoint (assembly.get(), juce::Point<float> (47.0f, 50.0f)));

    EXPECT_EQ (recorder.describe(), "[ " + juce::String (0.13021769f, 7) + " ]");

    // A double click there sets the double-click value.
    recorder.clear();
    mouse.click ({ 47.0f, 60.0f }, 1);
    mouse.click ({ 47.0f, 60.0f }, 2);
    EXPECT_EQ (recorder.values(), (std::vector<float> { 0.0f }));
}

TEST_F (AssemblyTest, PaintsTheFixedOverlayAboveTheTurningCap)
{
    struct Row { int w, h; float value; juce::Point<int> pixel; juce::Colour colour; };

    // The overlay's alpha of 128 lets 127/255 of the cap through, so a full 255 becomes 127, which
    // is 0x7f.
    const auto darkRed = juce::Colour (0xff7f0000);
    const auto darkBlue = juce::Colour (0xff00007f);
    const auto overlayOnly = juce::Colours::black.withAlpha ((juce::uint8) 128);

    const Row rows[] = {
        { 100, 100, 0.5f, { 50, 10 },  darkRed },
        { 100, 100, 0.5f, { 50, 90 },  darkBlue },
        { 100, 100, 0.0f, { 10, 50 },  darkRed },       // the cap turns, the overlay does not
        { 100, 140, 0.5f, { 50, 10 },  darkRed },
        { 100, 140, 0.5f, { 50, 120 }, overlayOnly },   // below the square knob the overlay still covers
        { 100, 140, 0.5f, { 2, 138 },  overlayOnly },
    };

    for (const auto& row : rows)
    {
        // The value is in place before the assembly is built, so the picture shows the starting
        // angle without waiting for an update.
        texture.setValueNotifyingHost (row.value);
        auto assembly = makeAssembly (row.w, row.h);

        const auto image = render (*assembly);
        EXPECT_TRUE (coloursMatch (image.getPixelAt (row.pixel.x, row.pixel.y), row.colour))
            << row.w << " x " << row.h << " at " << row.pixel.toString();
    }
}
