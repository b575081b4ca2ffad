/*
 * Drives a fader's thumb with synthetic mouse events and checks where it stands, what it writes to
 * the parameter and which gestures enclose the writes. The fixture builds a fader at a known
 * value, a recorder logs the parameter's changes, and a mouse driver plays presses, drags and
 * releases in screen coordinates. The expected numbers rest on one relation: a 496 px fader and a
 * 56 px thumb leave 440 px of travel, and the value is 1 - top / 440. Parameter changes from
 * elsewhere move an idle thumb but leave a held one in place.
 */
#include "ControlTestHelpers.h"
#include "editor/KorvaneSlider.h"

using namespace ControlTest;

namespace
{
    /** A fader placed as in the editor, so that screen and local coordinates differ. */
    struct ThumbTest : ProcessorFixture
    {
        // Parent of the faders. As a fixture member it outlives the faders, which the tests hold
        // in local pointers.
        juce::Component window;

        // The parameter is set before the fader is built, so the thumb has to start at that value.
        // The caller owns the fader; the window only parents it, and a deleted JUCE component
        // leaves its parent, so a loop can build one fader per row.
        std::unique_ptr<KorvaneSlider> makeFader (juce::RangedAudioParameter& parameter, float value, int height = 496)
        {
            parameter.setValueNotifyingHost (value);
            auto fader = std::make_unique<KorvaneSlider> (&parameter);
            window.setBounds (0, 0, 445, 689);
            window.addAndMakeVisible (*fader);
            fader->setBounds (50, 110, 38, height);
            return fader;
        }

        // Relies on the thumb being the fader's first child.
        static SliderValueSetterComponent& thumbOf (KorvaneSlider& fader)
        {
            return *dynamic_cast<SliderValueSetterComponent*> (fader.getChildComponent (0));
        }
    };
}

TEST_F (ThumbTest, ScreenYOfASynthesisedEventFollowsTheParents)
{
    auto fader = makeFader (param (2), 0.5f);
    auto& thumb = thumbOf (*fader);
    MouseDriver mouse (thumb);

    // The fader stands at y 110 in the window, the thumb's top is at 440 * 0.5 = 220 and the point
    // is 7 px below it: 337.
    EXPECT_EQ (mouse.eventAtScreen (mouse.toScreen ({ 5.0f, 7.0f })).getScreenY(), 110 + 220 + 7);
}

TEST_F (ThumbTest, APressWithoutMovementResendsTheValueInsideAGesture)
{
    auto& drywet = param (2);
    auto fader = makeFader (drywet, 0.75f);
    auto& thumb = thumbOf (*fader);
    ParameterRecorder recorder (drywet);
    // The right button takes hold of the thumb and opens a gesture too.
    MouseDriver mouse (thumb, juce::ModifierKeys::rightButtonModifier);

    mouse.press (19.0f, 28.0f);
    EXPECT_TRUE (thumb.isDragging());
    mouse.release (19.0f, 28.0f);

    EXPECT_FALSE (thumb.isDragging());
    EXPECT_EQ (recorder.describe(), "[ " + juce::String (0.75f, 7) + " ]");
    EXPECT_EQ (thumb.getY(), 110);
}

TEST_F (ThumbTest, DragsMoveTheThumbByTheMouseAndWriteItsPosition)
{
    // screenDy is measured from the press point, not from the previous step; top is the thumb's y
    // within the fader.
    struct Step { float screenDy; int top; float value; };
    struct Row { const char* name; float start; std::vector<Step> steps; };

    // Travel beyond an end is not stored up. In the second row the thumb starts at 220 and stops
    // at 0 for -300 and -320; going back to -310 is 10 px down from the last event, so it leaves
    // the end at once and stands at 10.
    const Row rows[] = {
        { "up by 110",            0.5f, { { -110.0f, 110, 0.75f } } },
        { "past the top and back", 0.5f, { { -300.0f, 0, 1.0f }, { -320.0f, 0, 1.0f }, { -310.0f, 10, 1.0f - 10.0f / 440.0f } } },
        { "past the bottom and back", 0.5f, { { 300.0f, 440, 0.0f }, { 310.0f, 440, 0.0f }, { 305.0f, 435, 1.0f - 435.0f / 440.0f } } },
        { "from the bottom up",   0.0f, { { -1.0f, 439, 1.0f - 439.0f / 440.0f }, { -221.0f, 219, 1.0f - 219.0f / 440.0f } } },
    };

    for (const auto& row : rows)
    {
        auto& drywet = param (2);
        auto fader = makeFader (drywet, row.start);
        auto& thumb = thumbOf (*fader);
        ParameterRecorder recorder (drywet);
        MouseDriver mouse (thumb);

        const auto pressAt = mouse.toScreen ({ 19.0f, 28.0f });
        mouse.pressAtScreen (pressAt);

        for (const auto& step : row.steps)
        {
            // Horizontal movement does not count.
            mouse.dragAtScreen (pressAt + juce::Point<float> (9.0f, step.screenDy));
            EXPECT_EQ (thumb.getY(), step.top) << row.name << " at " << step.screenDy;
            EXPECT_FLOAT_EQ (drywet.getValue(), step.value) << row.name << " at " << step.screenDy;
            // The drag may change only y: x, width and height stay as they were laid out.
            EXPECT_EQ (thumb.getBounds().withY (0), juce::Rectangle<int> (0, 0, 38, 56));
        }

        mouse.releaseAtScreen (pressAt);

        // The press re-sends the start value, then one write per drag step, all in one gesture.
        const auto written = recorder.values();
        // A step that leaves the thumb at an end counts as well, since it writes the end value
        // again.
        ASSERT_EQ (written.size(), row.steps.size() + 1) << row.name;
        EXPECT_FLOAT_EQ (written[0], row.start);

        for (size_t i = 0; i < row.steps.size(); ++i)
            EXPECT_FLOAT_EQ (written[i + 1], row.steps[i].value) << row.name << " step " << i;

        EXPECT_EQ (recorder.gestureBegins(), 1) << row.name;
        EXPECT_EQ (recorder.gestureEnds(), 1) << row.name;
        EXPECT_TRUE (recorder.allValuesInsideGestures()) << row.name;
    }
}

// Both clicks are ordinary presses first, each re-sending the start value in its own gesture. The
// 0.5 follows once the second gesture has closed, and it is written even where the parameter
// already holds 0.5, as in the third row.
TEST_F (ThumbTest, ADoubleClickWritesTheMiddleAfterTheSecondRelease)
{
    struct Row { int index; float start; int height; int top; };
    const Row rows[] = { { 2, 0.9f, 496, 220 }, { 3, 0.1f, 496, 220 }, { 2, 0.5f, 496, 220 },
                         { 3, 0.2f, 497, 221 } };    // 441 * 0.5 rounds away from zero

    for (const auto& row : rows)
    {
        auto& parameter = param (row.index);
        auto fader = makeFader (parameter, row.start, row.height);
        auto& thumb = thumbOf (*fader);
        ParameterRecorder recorder (parameter);
        MouseDriver mouse (thumb);

        mouse.doubleClick ({ 19.0f, 28.0f });

        const auto start = juce::String (row.start, 7);
        EXPECT_EQ (recorder.describe(), "[ " + start + " ] [ " + start + " ] " + juce::String (0.5f, 7))
            << row.index << " from " << row.start;
        EXPECT_FALSE (recorder.events().back().insideGesture);
        EXPECT_FLOAT_EQ (parameter.getValue(), 0.5f);
        EXPECT_EQ (thumb.getY(), row.top) << row.index << " from " << row.start;

        // The double click's own write has been taken: the next change moves the thumb again.
        parameter.setValueNotifyingHost (1.0f);
        EXPECT_EQ (thumb.getY(), 0) << row.index << " from " << row.start;
    }
}

TEST_F (ThumbTest, AutomationDuringADragMovesNothing)
{
    auto& drywet = param (2);
    auto fader = makeFader (drywet, 0.5f);
    auto& thumb = thumbOf (*fader);
    MouseDriver mouse (thumb);

    const auto pressAt = mouse.toScreen ({ 19.0f, 28.0f });
    mouse.pressAtScreen (pressAt);
    mouse.dragAtScreen (pressAt + juce::Point<float> (0.0f, -110.0f));

    // A value of 0.2 would put an idle thumb at 440 * 0.8 = 352.
    drywet.setValueNotifyingHost (0.2f);
    EXPECT_EQ (thumb.getY(), 110);

    // The next step writes the thumb's own position again.
    mouse.dragAtScreen (pressAt + juce::Point<float> (0.0f, -109.0f));
    // One pixel down from 110, where the drag left the thumb; the host's 0.2 has no part in the
    // result.
    EXPECT_EQ (thumb.getY(), 111);
    EXPECT_FLOAT_EQ (drywet.getValue(), 1.0f - 111.0f / 440.0f);
    mouse.releaseAtScreen (pressAt);
}

TEST_F (ThumbTest, AChangeWhileIdleMovesTheThumb)
{
    auto& output = param (3);
    auto fader = makeFader (output, 0.5f);
    auto& thumb = thumbOf (*fader);

    output.setValueNotifyingHost (0.75f);
    EXPECT_EQ (thumb.getY(), 110) << "at once on the message thread";

    // A change made off the message thread reaches the thumb only when messages are dispatched, so
    // the thumb must still be at 110 until dispatchUntil runs them. 0.25 then gives 440 * 0.75 =
    // 330.
    setFromAnotherThread (output, 0.25f);
    EXPECT_EQ (thumb.getY(), 110) << "not before the message thread runs";
    EXPECT_TRUE (dispatchUntil ([&] { return thumb.getY() == 330; }));
}

// A host must see an end for each begin, even if the editor closes in mid-drag. The released row
// checks the opposite error, a second end sent by the destructor.
TEST_F (ThumbTest, DestroyingAHeldThumbEndsItsGesture)
{
    struct Row { const char* name; bool release; };
    const Row rows[] = { { "held", false }, { "released", true } };

    for (const auto& row : rows)
    {
        auto& drywet = param (2);
        auto fader = makeFader (drywet, 0.5f);
        ParameterRecorder recorder (drywet);

        {
            MouseDriver mouse (thumbOf (*fader));
            mouse.press (19.0f, 28.0f);
            mouse.drag (19.0f, 20.0f);

            if (row.release)
                mouse.release (19.0f, 20.0f);
        }

        // Destroyed by hand while the recorder is still listening. Left to the end of the scope,
        // the recorder would go first, being declared later, and would miss the end.
        fader.reset();

        EXPECT_EQ (recorder.gestureBegins(), 1) << row.name;
        EXPECT_EQ (recorder.gestureEnds(), 1) << row.name;
    }
}

// Mouse and pen hold the thumb at the same time. Each press begins a gesture of its own, so one
// pointer's release must not close or swallow the other's.
TEST_F (ThumbTest, EveryPointersPressEndsItsOwnGesture)
{
    auto& drywet = param (2);

    for (const auto& row : twoPointerRows)
    {
        DesktopWindow desktop ({ 1900, 300, 445, 689 });
        auto fader = makeFader (drywet, 0.5f);
        desktop.addAndMakeVisible (window);
        ParameterRecorder recorder (drywet);

        // The thumb's top is at 220 within the fader, which stands at (50, 110).
        PeerPointer mouse (desktop, juce::MouseInputSource::InputSourceType::mouse);
        PeerPointer pen (desktop, juce::MouseInputSource::InputSourceType::pen);
        // 69 is 50 + 19 and 358 is 110 + 220 + 28, the middle of the thumb. The fixture's window
        // sits at the origin of the desktop window, so both share these coordinates.
        pressAndReleaseTogether (row.steps, { 69.0f, 358.0f }, mouse, pen);

        EXPECT_EQ (recorder.gestureBegins(), 2) << row.steps;
        EXPECT_EQ (recorder.gestureEnds(), row.endsBeforeClosing) << row.steps;
        // The thumb counts as dragged until both presses have ended, not just until the first
        // release.
        EXPECT_EQ (thumbOf (*fader).isDragging(), row.endsBeforeClosing < 2) << row.steps << ": a press still holds it";

        // Closing ends whatever the row left open and adds nothing where both had ended: the total
        // is 2 either way.
        fader.reset();
        EXPECT_EQ (recorder.gestureEnds(), 2) << row.steps << ", after closing";
    }
}
