/*
 * Turns a knob with synthetic mouse events and parameter changes, and checks the writes, the
 * gestures around them and the angle of the picture. The knob shows its value by setting a
 * rotation on the picture it is given, so the tests read the angle from the fixture's picture and
 * not from the knob. A value v stands for the angle startAngle + v * sweep. A drag step takes the
 * current value's angle, adds the vertical movement times a sensitivity, clamps it to the sweep
 * and writes the result divided by the sweep.
 */
#include "ControlTestHelpers.h"
#include "editor/ScrollKnobComponent.h"

using namespace ControlTest;

namespace
{
    // In radians, as the transforms are, while the knob's constructor takes degrees: 275 * pi /
    // 180 = 4.79966.
    constexpr float sweep = 4.7996554f;          // 275 degrees
    constexpr float startAngle = -2.3998277f;    // minus half the sweep
    constexpr auto left = juce::ModifierKeys::leftButtonModifier;
    constexpr auto right = juce::ModifierKeys::rightButtonModifier;
    constexpr auto middle = juce::ModifierKeys::middleButtonModifier;

    /** The angle by which a picture's transform turns it, in radians. */
    float rotationOf (const juce::Component& picture)
    {
        // For a rotation mat00 is the cosine and mat10 the sine. The result lies between -pi and
        // pi, which is enough here: the knob turns at most 2.4 to either side, so no angle wraps
        // round.
        const auto t = picture.getTransform();
        return std::atan2 (t.mat10, t.mat00);
    }

    struct KnobTest : ProcessorFixture
    {
        // Gain: normalised 0 is -12 dB, the bottom of its range.
        juce::RangedAudioParameter& gain = param (0);
        // The knob gets a plain pointer to this picture, which therefore has to outlive it. Knobs
        // built one after another in a loop turn the same picture.
        std::unique_ptr<juce::DrawableImage> cap = makeSplitPicture (juce::Colours::red, juce::Colours::blue, 100, 100);

        // The caller sets the parameter before this call when the starting angle matters, since
        // the knob takes it over on construction.
        std::unique_ptr<ScrollKnobComponent> makeKnob (float doubleClickValue = 0.0f, float sweepDegrees = 275.0f)
        {
            auto knob = std::make_unique<ScrollKnobComponent> (cap.get(), &gain, doubleClickValue, sweepDegrees);
            knob->setBounds (0, 0, 100, 100);
            return knob;
        }
    };
}

TEST_F (KnobTest, ShowsTheParameterValueFromConstruction)
{
    // The middle of the range is the picture's upright position: 0.5 gives -2.39983 + 0.5 *
    // 4.79966 = 0.
    const std::pair<float, float> cases[] = { { 0.0f, startAngle }, { 0.5f, 0.0f }, { 1.0f, -startAngle }, { 0.25f, startAngle + 0.25f * sweep } };

    for (auto [value, rotation] : cases)
    {
        gain.setValueNotifyingHost (value);
        auto knob = makeKnob();

        EXPECT_NEAR (rotationOf (*cap), rotation, 1.0e-6f) << value;

        // The picture turns about its own centre.
        const auto centre = juce::Point<float> (50.0f, 50.0f).transformedBy (cap->getTransform());
        EXPECT_NEAR (centre.x, 50.0f, 1.0e-4f) << value;
        EXPECT_NEAR (centre.y, 50.0f, 1.0e-4f) << value;
    }
}

// The left button turns 0.0625 radians per pixel, the right one 0.00025, and up is positive. Ten
// pixels up from 0 with the left button make 0.625 radians, and 0.625 / 4.79966 = 0.1302.
TEST_F (KnobTest, VerticalDragsWriteTheClampedAngleOverTheSweep)
{
    struct Row
    {
        const char* name;
        float start;
        juce::ModifierKeys::Flags button;
        std::vector<float> dragYs;          // the press is at y 50
        std::vector<float> writes;
        float finalRotation;
    };

    // The top needs 77 px: 76 * 0.0625 = 4.75 falls short of the sweep, 77 * 0.0625 = 4.8125
    // passes it and is clamped. Movement past an end is dropped, so in the fourth row going from
    // -40 to -39 turns the knob back by one pixel's worth at once. A clamped step still writes;
    // only a step with no vertical change writes nothing.
    const Row rows[] = {
        { "10 px up from 0",      0.0f, left,  { 40.0f },                 { 0.13021769f },                 -1.7748277f },
        { "77 px up clamps",      0.0f, left,  { -27.0f },                { 1.0f },                        -startAngle },
        { "past the top end",     0.0f, left,  { -27.0f, -30.0f, -40.0f }, { 1.0f, 1.0f, 1.0f },           -startAngle },
        { "back from the top",    0.0f, left,  { -27.0f, -40.0f, -39.0f }, { 1.0f, 1.0f, 1.0f - 0.0625f / sweep }, -startAngle - 0.0625f },
        { "down from 0 stays 0",  0.0f, left,  { 60.0f, 70.0f },          { 0.0f, 0.0f },                  startAngle },
        { "10 px down from 0.5",  0.5f, left,  { 60.0f },                 { 0.5f - 0.625f / sweep },       -0.625f },
        { "right button 100 px",  0.0f, right, { -50.0f },                { 0.025f / sweep },              startAngle + 0.025f },
        { "equal y writes nothing", 0.5f, left, { 50.0f, 50.0f },         {},                              0.0f },
    };

    for (const auto& row : rows)
    {
        gain.setValueNotifyingHost (row.start);
        auto knob = makeKnob();
        ParameterRecorder recorder (gain);
        MouseDriver mouse (*knob, row.button);

        mouse.press (50.0f, 50.0f);

        // Horizontal movement never counts.
        auto x = 50.0f;
        for (auto y : row.dragYs)
            mouse.drag (x += 7.0f, y);

        // Released at the height of the last drag, so the release itself carries no vertical
        // movement.
        mouse.release (x, row.dragYs.back());

        const auto written = recorder.values();
        // Must stop the test on a mismatch, because the loop below indexes both lists by the same
        // count.
        ASSERT_EQ (written.size(), row.writes.size()) << row.name << ": " << recorder.describe();

        for (size_t i = 0; i < written.size(); ++i)
            EXPECT_FLOAT_EQ (written[i], row.writes[i]) << row.name << " write " << i;

        // Holds for the row without writes too: the press opens the gesture, not the first change.
        EXPECT_EQ (recorder.gestureBegins(), 1) << row.name;
        EXPECT_EQ (recorder.gestureEnds(), 1) << row.name;
        EXPECT_TRUE (recorder.allValuesInsideGestures()) << row.name;
        EXPECT_NEAR (rotationOf (*cap), row.finalRotation, 2.0e-6f) << row.name;
    }
}

TEST_F (KnobTest, ATopEndWriteIsExactlyOne)
{
    gain.setValueNotifyingHost (0.0f);
    auto knob = makeKnob();
    ParameterRecorder recorder (gain);
    MouseDriver mouse (*knob);

    mouse.press (50.0f, 50.0f);
    mouse.drag (50.0f, -27.0f);
    mouse.drag (50.0f, -28.0f);
    mouse.release (50.0f, -28.0f);

    // Compares exactly, where EXPECT_FLOAT_EQ would let a value a few float steps below 1 pass.
    // The second step starts from the value 1 and has to come out at exactly 1 again.
    EXPECT_EQ (recorder.values(), (std::vector<float> { 1.0f, 1.0f }));
}

// Only left and right choose a sensitivity, and the choice outlasts the release. The middle button
// drags with whatever the last of them set, or with the left button's 0.0625 on a knob not pressed
// before.
TEST_F (KnobTest, AButtonOtherThanLeftOrRightKeepsThePreviousSensitivity)
{
    struct Row { const char* name; std::vector<juce::ModifierKeys::Flags> earlierPresses; float change; };

    const Row rows[] = {
        { "before any press",   {},             10.0f * 0.0625f },
        { "after a right press", { right },     10.0f * 0.00025f },
        { "after a left press",  { right, left }, 10.0f * 0.0625f },
        { "both buttons: right wins", { juce::ModifierKeys::Flags (left | right) }, 10.0f * 0.00025f },
    };

    for (const auto& row : rows)
    {
        gain.setValueNotifyingHost (0.0f);
        // A new knob for each row, because the sensitivity is kept in the knob and would carry
        // over.
        auto knob = makeKnob();
        MouseDriver mouse (*knob);

        for (auto button : row.earlierPresses)
        {
            mouse.setButton (button);
            mouse.click ({ 50.0f, 50.0f });
        }

        // Set before the recorder is attached, so that this change is not among the recorded
        // values.
        gain.setValueNotifyingHost (0.0f);
        ParameterRecorder recorder (gain);
        mouse.setButton (middle);
        mouse.press (50.0f, 50.0f);
        mouse.drag (50.0f, 40.0f);
        mouse.release (50.0f, 40.0f);

        ASSERT_EQ (recorder.values().size(), 1u) << row.name;
        EXPECT_FLOAT_EQ (recorder.values()[0], row.change / sweep) << row.name;
    }
}

// Unlike the fader's thumb, a held knob follows automation. The angle is taken from the parameter
// at each step, not remembered from the press.
TEST_F (KnobTest, EachDragStepStartsFromTheParameterValue)
{
    gain.setValueNotifyingHost (0.0f);
    auto knob = makeKnob();
    ParameterRecorder recorder (gain);
    MouseDriver mouse (*knob);

    mouse.press (50.0f, 50.0f);
    mouse.drag (50.0f, 40.0f);

    // Automation in the middle of the drag: the knob turns and the next step builds on it.
    gain.setValueNotifyingHost (0.5f);
    EXPECT_NEAR (rotationOf (*cap), 0.0f, 1.0e-6f);

    mouse.drag (50.0f, 30.0f);
    mouse.release (50.0f, 30.0f);

    const auto written = recorder.values();
    // The recorder also sees the automation: 0.1302 from the first step, 0.5 from outside, then
    // 0.5 + 0.1302 = 0.6302. A knob that kept its own angle would write 0.2604 last.
    ASSERT_EQ (written.size(), 3u) << recorder.describe();
    EXPECT_FLOAT_EQ (written[2], 0.5f + 0.625f / sweep);
}

// The write comes at the second press, not at its release as with the fader's thumb, and therefore
// falls inside that press's gesture. The start value 0.7 differs from both targets, so a missing
// write cannot go unnoticed.
TEST_F (KnobTest, ADoubleClickWritesItsValueInsideTheSecondPress)
{
    const std::pair<float, float> cases[] = { { 0.0f, startAngle }, { 0.25f, startAngle + 0.25f * sweep } };

    for (auto [doubleClickValue, rotation] : cases)
    {
        gain.setValueNotifyingHost (0.7f);
        auto knob = makeKnob (doubleClickValue);
        ParameterRecorder recorder (gain);
        MouseDriver mouse (*knob);

        mouse.click ({ 50.0f, 50.0f }, 1);
        EXPECT_TRUE (recorder.values().empty());

        // Press and release are sent separately to look at the state between them.
        mouse.press (50.0f, 50.0f, 2);
        ASSERT_EQ (recorder.values().size(), 1u);
        EXPECT_FLOAT_EQ (recorder.values()[0], doubleClickValue);
        EXPECT_EQ (recorder.gestureEnds(), 1) << "the second press's gesture is still open";
        EXPECT_NEAR (rotationOf (*cap), rotation, 1.0e-6f);

        mouse.release (50.0f, 50.0f);
        EXPECT_EQ (recorder.describe(), "[ ] [ " + juce::String (doubleClickValue, 7) + " ]");

        // The third click of a quick series is an ordinary press.
        recorder.clear();
        mouse.click ({ 50.0f, 50.0f }, 3);
        EXPECT_EQ (recorder.describe(), "[ ]");
    }
}

// Following the parameter must not write to it, or a change from the host would come back to the
// host as an edit by the user.
TEST_F (KnobTest, ChangesFromElsewhereTurnTheKnobWithoutAWriteBack)
{
    gain.setValueNotifyingHost (0.0f);
    auto knob = makeKnob();
    ParameterRecorder recorder (gain);

    gain.setValueNotifyingHost (0.75f);
    EXPECT_NEAR (rotationOf (*cap), startAngle + 0.75f * sweep, 1.0e-6f) << "at once on the message thread";

    setFromAnotherThread (gain, 0.25f);
    EXPECT_NEAR (rotationOf (*cap), startAngle + 0.75f * sweep, 1.0e-6f) << "not before the message thread runs";

    const auto target = startAngle + 0.25f * sweep;
    EXPECT_TRUE (dispatchUntil ([&] { return std::abs (rotationOf (*cap) - target) < 1.0e-6f; }));

    // These are the test's own two changes; a write back from the knob would show up as an extra
    // entry.
    EXPECT_EQ (recorder.values(), (std::vector<float> { 0.75f, 0.25f }));
    EXPECT_TRUE (recorder.noGestures());
}

TEST_F (KnobTest, ADragEventWithoutVerticalMovementDoesNotRepaint)
{
    gain.setValueNotifyingHost (0.5f);
    auto knob = makeKnob();
    auto& repaints = RepaintCounter::installOn (*knob);
    MouseDriver mouse (*knob);

    mouse.press (50.0f, 50.0f);
    // Drops whatever the press itself repainted, so that only the drags are counted.
    repaints.reset();

    mouse.drag (80.0f, 50.0f);
    EXPECT_EQ (repaints.wholeRepaints, 0);

    mouse.drag (80.0f, 49.0f);
    EXPECT_GT (repaints.wholeRepaints, 0);
    mouse.release (80.0f, 49.0f);
}

// At 0 the picture is turned 137.5 degrees anticlockwise: the middle of its red half points to the
// lower left, so the left pixel is red and the right one blue. At 1 it is the mirror image. The 40
// px rows sample the same spots scaled by 0.4, for example (90, 50) becomes (36, 20).
TEST_F (KnobTest, PaintsThePictureTurnedToTheValue)
{
    struct Row { float value; int size; juce::Point<int> pixel; juce::Colour colour; };

    // The picture is red above and blue below; positive angles turn clockwise.
    const Row rows[] = {
        { 0.5f, 100, { 50, 10 }, juce::Colours::red },
        { 0.5f, 100, { 50, 90 }, juce::Colours::blue },
        { 0.0f, 100, { 90, 50 }, juce::Colours::blue },
        { 0.0f, 100, { 10, 50 }, juce::Colours::red },
        { 1.0f, 100, { 90, 50 }, juce::Colours::red },
        { 1.0f, 100, { 10, 50 }, juce::Colours::blue },
        { 0.5f, 40,  { 20, 4 },  juce::Colours::red },     // drawn smaller, same angle
        { 0.0f, 40,  { 36, 20 }, juce::Colours::blue },
    };

    for (const auto& row : rows)
    {
        gain.setValueNotifyingHost (row.value);
        auto knob = makeKnob();
        knob->setSize (row.size, row.size);

        const auto image = render (*knob);
        EXPECT_TRUE (coloursMatch (image.getPixelAt (row.pixel.x, row.pixel.y), row.colour))
            << row.value << " at " << row.pixel.toString() << " size " << row.size;
        // Painting leaves the parameter as it was.
        EXPECT_FLOAT_EQ (gain.getValue(), row.value);
    }
}

// With a sweep of zero or less no angle stands for a value: the picture keeps the identity
// transform and drags write nothing, though presses still open and close gestures.
TEST_F (KnobTest, WithoutASweepNothingDividesByZero)
{
    for (auto degrees : { 0.0f, -90.0f })
    {
        gain.setValueNotifyingHost (0.3f);
        auto knob = makeKnob (0.0f, degrees);
        ParameterRecorder recorder (gain);
        MouseDriver mouse (*knob);

        EXPECT_TRUE (cap->getTransform().isIdentity()) << degrees;

        mouse.press (50.0f, 50.0f);
        mouse.drag (50.0f, 10.0f);
        mouse.drag (50.0f, 90.0f);
        mouse.release (50.0f, 90.0f);

        EXPECT_TRUE (recorder.values().empty()) << degrees << ": " << recorder.describe();

        // A double click still writes its value, which needs no angle.
        mouse.click ({ 50.0f, 50.0f }, 1);
        mouse.click ({ 50.0f, 50.0f }, 2);
        // The recorder has been listening since before the drags, so this single entry also shows
        // that they added nothing.
        EXPECT_EQ (recorder.values(), (std::vector<float> { 0.0f })) << degrees;

        gain.setValueNotifyingHost (0.8f);
        EXPECT_TRUE (std::isfinite (gain.getValue()));
        EXPECT_TRUE (cap->getTransform().isIdentity()) << degrees;
        EXPECT_EQ (recorder.gestureBegins(), recorder.gestureEnds());
    }
}

TEST_F (KnobTest, DestroyingAHeldKnobEndsItsGesture)
{
    // ends is the expected number of begins as well: a knob never pressed must not send an end
    // when it is destroyed.
    struct Row { const char* name; bool press; bool release; int ends; };
    const Row rows[] = {
        { "held",     true,  false, 1 },
        { "released", true,  true,  1 },
        { "untouched", false, false, 0 },
    };

    for (const auto& row : rows)
    {
        auto knob = makeKnob();
        ParameterRecorder recorder (gain);

        {
            MouseDriver mouse (*knob);

            if (row.press)
            {
                mouse.press (50.0f, 50.0f);
                mouse.drag (50.0f, 40.0f);
            }

            if (row.release)
                mouse.release (50.0f, 40.0f);
        }

        // The recorder is declared after the knob and would be destroyed before it at the end of
        // the scope, so the knob is deleted here, while its last gesture end can still be
        // recorded.
        knob.reset();

        EXPECT_EQ (recorder.gestureBegins(), row.ends) << row.name;
        EXPECT_EQ (recorder.gestureEnds(), row.ends) << row.name;
    }
}

// Two pointers on one knob each open a gesture, and the number of ends before closing depends on
// the order of steps in the row. Deleting the knob has to supply exactly the ends still owed.
TEST_F (KnobTest, EveryPointersPressEndsItsOwnGesture)
{
    for (const auto& row : twoPointerRows)
    {
        DesktopWindow window ({ 1900, 60, 200, 200 });
        auto knob = makeKnob();
        window.addAndMakeVisible (*knob);
        ParameterRecorder recorder (gain);

        PeerPointer mouse (window, juce::MouseInputSource::InputSourceType::mouse);
        PeerPointer pen (window, juce::MouseInputSource::InputSourceType::pen);
        // The knob fills the window's top left 100 by 100 px, so (50, 50) is its centre in window
        // coordinates too.
        pressAndReleaseTogether (row.steps, { 50.0f, 50.0f }, mouse, pen);

        EXPECT_EQ (recorder.gestureBegins(), 2) << row.steps;
        EXPECT_EQ (recorder.gestureEnds(), row.endsBeforeClosing) << row.steps;

        knob.reset();
        EXPECT_EQ (recorder.gestureEnds(), 2) << row.steps << ", after closing";
    }
}
