/*
 * Drives a two-state switch with scripted mouse actions and parameter changes, then checks what it
 * writes to its parameter and at which end its knob is painted. makeSwitch sets the parameter and
 * builds the control; a ParameterRecorder attached afterwards sees just the writes that follow,
 * and a MouseDriver sends the events. The switch's visible state is read from rendered pixels by
 * knobAtRight, so these tests depend on the control's 178 x 79 size.
 */
#include "ControlTestHelpers.h"
#include "editor/SwapClickComponent.h"

using namespace ControlTest;

namespace
{
    struct SwitchTest : ProcessorFixture
    {
        juce::RangedAudioParameter& autoMakeup = param (4);
        // The picture is deliberately not square, 169 x 168, while the painted knob must fill a
        // square of 79 x 79.
        std::unique_ptr<juce::DrawableImage> knobPicture = makeSolidPicture (juce::Colours::yellow, 169, 168);

        std::unique_ptr<SwapClickComponent> makeSwitch (bool on)
        {
            // The parameter is set first, so that the control is built on the wanted state and has
            // no change to follow.
            autoMakeup.setValueNotifyingHost (on ? 1.0f : 0.0f);
            auto control = std::make_unique<SwapClickComponent> (&autoMakeup);
            control->setKnobDrawable (knobPicture.get());
            control->setBounds (133, 515, 178, 79);
            return control;
        }

        /** Where the knob is drawn: true at the right end, false at the left. */
        static bool knobAtRight (SwapClickComponent& control)
        {
            // The knob covers x 0 to 78 at the left end and 99 to 177 at the right, so 40 and 137
            // each lie in one place and outside the other. The expectation fails when both or
            // neither are painted, since the returned value would then say nothing about the
            // position.
            const auto image = render (control);
            const auto leftShown = image.getPixelAt (40, 40).getAlpha() != 0;
            const auto rightShown = image.getPixelAt (137, 40).getAlpha() != 0;
            EXPECT_NE (leftShown, rightShown);
            return rightShown;
        }
    };

    /** One mouse action of a script: a press, a drag or a release at an x (y 40 unless set). */
    struct Action
    {
        enum Kind { press, drag, release, doubleClickCallback } kind;
        int x;
        int y = 40;
        // The script loop passes this on for a press; on a release or a callback it has no effect.
        int clicks = 1;
    };
}

TEST_F (SwitchTest, ClicksToggleAndHorizontalDragsSet)
{
    struct Row { const char* name; bool startOn; std::vector<Action> script; std::vector<float> writes; bool endOn; };

    using A = Action;
    // A drag counts once it is 5 pixels sideways from its reference point: 50 to 54 leaves the
    // toggle to the release, 50 to 55 writes. It sets the state by direction, right for 1 and left
    // for 0, even if the parameter already has that value. A write moves the reference, so going
    // from 55 back to 50 counts as 5 to the left. A new press starts afresh: 170 to 171 is a 1
    // pixel move, so that release toggles.
    const Row rows[] = {
        { "click on an off switch", false, { { A::press, 50 }, { A::release, 50 } }, { 1.0f }, true },
        { "click on an on switch",  true,  { { A::press, 50 }, { A::release, 50 } }, { 0.0f }, false },
        { "4 px right, then the release toggles", false, { { A::press, 50 }, { A::drag, 54 }, { A::release, 54 } }, { 1.0f }, true },
        { "5 px right on an on switch", true, { { A::press, 50 }, { A::drag, 55 }, { A::release, 55 } }, { 1.0f }, true },
        { "5 right, 5 back",        false, { { A::press, 50 }, { A::drag, 55 }, { A::drag, 50 }, { A::release, 50 } }, { 1.0f, 0.0f }, false },
        { "3 left, then 8 right",   false, { { A::press, 50 }, { A::drag, 47 }, { A::drag, 55 }, { A::release, 55 } }, { 1.0f }, true },
        { "5 px left on an off switch", false, { { A::press, 50 }, { A::drag, 45 }, { A::release, 45 } }, { 0.0f }, false },
        { "vertical movement never counts", false, { { A::press, 50, 40 }, { A::drag, 50, 0 }, { A::drag, 52, 79 }, { A::release, 52, 79 } }, { 1.0f }, true },
        { "the release's place does not matter", true, { { A::press, 50 }, { A::release, 500, -300 } }, { 0.0f }, false },
        { "a new press counts from its own position", false,
          { { A::press, 10 }, { A::drag, 30 }, { A::release, 30 }, { A::press, 170 }, { A::drag, 171 }, { A::release, 171 } },
          { 1.0f, 0.0f }, false },
        { "double click toggles twice", false,
          { { A::press, 50 }, { A::release, 50 }, { A::press, 50, 40, 2 }, { A::release, 50, 40, 2 }, { A::doubleClickCallback, 50, 40, 2 } },
          { 1.0f, 0.0f }, false },
    };

    for (const auto& row : rows)
    {
        auto control = makeSwitch (row.startOn);
        // Attached after makeSwitch, so the starting value is not among the recorded writes.
        ParameterRecorder recorder (autoMakeup);
        MouseDriver mouse (*control);

        for (const auto& a : row.script)
        {
            const juce::Point<float> p ((float) a.x, (float) a.y);

            switch (a.kind)
            {
                case Action::press:               mouse.press (p, a.clicks); break;
                case Action::drag:                mouse.drag (p); break;
                case Action::release:             mouse.release (p); break;
                // JUCE reports a double click in a callback of its own after the second release.
                // Calling it here shows that it adds no third toggle.
                case Action::doubleClickCallback: control->mouseDoubleClick (mouse.eventAtScreen (mouse.toScreen (p))); break;
            }
        }

        EXPECT_EQ (recorder.values(), row.writes) << row.name << ": " << recorder.describe();
        EXPECT_TRUE (recorder.noGestures()) << row.name;
        EXPECT_EQ (autoMakeup.getValue() == 1.0f, row.endOn) << row.name;
        EXPECT_EQ (knobAtRight (*control), row.endOn) << row.name;
    }
}

TEST_F (SwitchTest, ALongDragWritesAgainAtEveryFivePixels)
{
    auto control = makeSwitch (false);
    ParameterRecorder recorder (autoMakeup);
    MouseDriver mouse (*control);

    mouse.press (20.0f, 40.0f);

    // From the press at 20, the moves write at 25, 30, 35 and 40. The steps between them leave the
    // reference alone, otherwise single pixels would never add up to 5.
    for (int x = 21; x <= 40; ++x)
        mouse.drag ((float) x, 40.0f);

    // The round brackets make four elements of 1.0; braces would make the two elements 4 and 1.
    EXPECT_EQ (recorder.values(), (std::vector<float> (4, 1.0f)));
    mouse.release (40.0f, 40.0f);
    // A release that still toggled would add a fifth write here.
    EXPECT_EQ (recorder.values().size(), 4u) << "the release of a drag writes nothing";
}

TEST_F (SwitchTest, EveryButtonClicksAlike)
{
    for (auto button : { juce::ModifierKeys::leftButtonModifier, juce::ModifierKeys::rightButtonModifier, juce::ModifierKeys::middleButtonModifier })
    {
        // Starting from off again for each button makes 1.0 the expected write every time.
        auto control = makeSwitch (false);
        ParameterRecorder recorder (autoMakeup);
        MouseDriver mouse (*control, button);

        mouse.click ({ 50.0f, 40.0f });

        EXPECT_EQ (recorder.values(), (std::vector<float> { 1.0f })) << button;
        EXPECT_TRUE (knobAtRight (*control)) << button;
    }
}

TEST_F (SwitchTest, FollowsTheParameterFromElsewhere)
{
    auto control = makeSwitch (false);
    ParameterRecorder recorder (autoMakeup);

    autoMakeup.setValueNotifyingHost (1.0f);
    EXPECT_TRUE (knobAtRight (*control)) << "at once on the message thread";

    // A change from another thread reaches the control through the message loop, so the old
    // picture must still be there until dispatchUntil lets messages run.
    setFromAnotherThread (autoMakeup, 0.0f);
    EXPECT_TRUE (knobAtRight (*control)) << "not before the message thread runs";
    EXPECT_TRUE (dispatchUntil ([&] { return ! knobAtRight (*control); }));

    // The two values are the ones set above; a control that echoed a change to the parameter would
    // lengthen the list.
    EXPECT_EQ (recorder.values(), (std::vector<float> { 1.0f, 0.0f })) << "no write back";
}

TEST_F (SwitchTest, StartsAtTheParameterValue)
{
    for (bool on : { false, true })
    {
        auto control = makeSwitch (on);
        EXPECT_EQ (knobAtRight (*control), on);
    }
}

TEST_F (SwitchTest, PaintsTheKnobStretchedIntoASquareAtOneEnd)
{
    struct Row { bool on; int x; bool knob; };
    // The rows sit on both sides of the knob's inner edge. Its side is the height, 79, so it ends
    // at x 78 when off and starts at 178 - 79 = 99 when on.
    const Row rows[] = { { false, 0, true }, { false, 78, true }, { false, 79, false }, { false, 177, false },
                         { true, 98, false }, { true, 99, true }, { true, 177, true }, { true, 0, false } };

    for (const auto& row : rows)
    {
        auto control = makeSwitch (row.on);
        const auto image = render (*control);

        // The top, middle and bottom rows show that the picture is stretched over the full height.
        for (int y : { 0, 40, 78 })
        {
            const auto pixel = image.getPixelAt (row.x, y);

            if (row.knob)
                EXPECT_TRUE (coloursMatch (pixel, juce::Colours::yellow)) << row.on << " at " << row.x << ", " << y;
            else
                EXPECT_EQ (pixel.getAlpha(), 0) << row.on << " at " << row.x << ", " << y;
        }
    }
}

TEST_F (SwitchTest, WithoutAPictureNothingIsDrawnAndClicksStillWork)
{
    autoMakeup.setValueNotifyingHost (0.0f);
    SwapClickComponent control (&autoMakeup);
    control.setBounds (0, 0, 178, 79);

    const auto image = render (control);
    // An alpha of 0 also rules out a background painted by the control itself.
    for (int x = 0; x < 178; x += 11)
        EXPECT_EQ (image.getPixelAt (x, 40).getAlpha(), 0) << x;

    MouseDriver mouse (control);
    mouse.click ({ 50.0f, 40.0f });
    EXPECT_EQ (autoMakeup.getValue(), 1.0f);
}
