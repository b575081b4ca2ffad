#include "ControlTestHelpers.h"
#include "editor/KorvaneSlider.h"

using namespace ControlTest;

namespace
{
    struct FaderTest : ProcessorFixture
    {
        juce::RangedAudioParameter& drywet = param (2);

        std::unique_ptr<KorvaneSlider> makeFader (float value, int height = 496)
        {
            drywet.setValueNotifyingHost (value);
            auto fader = std::make_unique<KorvaneSlider> (&drywet);
            fader->setBounds (0, 0, 38, height);
            fader->setVisible (true);
            return fader;
        }

        static SliderValueSetterComponent& thumbOf (KorvaneSlider& fader)
        {
            return *dynamic_cast<SliderValueSetterComponent*> (fader.getChildComponent (0));
        }
    };

    // The bar's fill as it should be at a column's centre: edge colour at both sides of the
    // fader, centre colour in the middle, linear in between.
    juce::Colour barColourAt (float x, float width)
    {
        const juce::Colour edge (0xff58cba9), centre (0xff6bf6ce);
        const auto towardsCentre = 1.0f - std::abs (x / width - 0.5f) * 2.0f;
        return edge.interpolatedWith (centre, towardsCentre);
    }
}

TEST_F (FaderTest, TheThumbIsAsWideAsTheFaderAndKeepsThePictureProportions)
{
    auto fader = makeFader (0.5f);

    ASSERT_EQ (fader->getNumChildComponents(), 1);
    auto& thumb = thumbOf (*fader);
    EXPECT_TRUE (thumb.isVisible());
    EXPECT_EQ (thumb.getX(), 0);
    EXPECT_EQ (thumb.getWidth(), 38);
    EXPECT_EQ (thumb.getHeight(), 56);      // 126 * 38 / 85 = 56.33
    EXPECT_EQ (fader->getHeight() - thumb.getHeight(), 440);
    EXPECT_NE (thumb.thumbDrawable, nullptr);
}

TEST_F (FaderTest, PlacesTheThumbAtTheValue)
{
    struct Row { int height; float value; int top; };
    const Row rows[] = { { 496, 1.0f, 0 }, { 496, 0.75f, 110 }, { 496, 0.5f, 220 }, { 496, 0.25f, 330 }, { 496, 0.0f, 440 },
                         { 497, 0.5f, 221 } };   // half a pixel rounds away from zero

    for (const auto& row : rows)
    {
        auto fader = makeFader (row.value, row.height);
        EXPECT_EQ (thumbOf (*fader).getY(), row.top) << row.height << " at " << row.value;

        // A change from elsewhere puts it at the same place.
        auto other = makeFader (row.value == 1.0f ? 0.0f : 1.0f, row.height);
        drywet.setValueNotifyingHost (row.value);
        EXPECT_EQ (thumbOf (*other).getY(), row.top) << row.height << " after a change to " << row.value;
    }
}

TEST_F (FaderTest, AReleaseOnTheTrackCentresTheThumbThere)
{
    struct Row { int y; float value; int top; };
    const Row rows[] = { { -40, 1.0f, 0 }, { 0, 1.0f, 0 }, { 28, 1.0f, 0 }, { 29, 1.0f - 1.0f / 440.0f, 1 },
                         { 248, 0.5f, 220 }, { 467, 1.0f - 439.0f / 440.0f, 439 }, { 468, 0.0f, 440 }, { 700, 0.0f, 440 } };

    for (const auto& row : rows)
    {
        auto fader = makeFader (0.3f);
        ParameterRecorder recorder (drywet);
        MouseDriver mouse (*fader);

        // Pressing and dragging on the track do nothing before the release.
        mouse.press (19.0f, (float) row.y);
        mouse.drag (19.0f, (float) row.y + 3.0f);
        mouse.release (19.0f, (float) row.y);

        ASSERT_EQ (recorder.values().size(), 1u) << row.y;
        EXPECT_FLOAT_EQ (recorder.values()[0], row.value) << row.y;
        EXPECT_TRUE (recorder.noGestures()) << row.y;
        EXPECT_EQ (thumbOf (*fader).getY(), row.top) << row.y;
    }
}

TEST_F (FaderTest, ADoubleClickOnTheTrackWritesTheReleasePointTwice)
{
    auto fader = makeFader (0.3f);
    ParameterRecorder recorder (drywet);
    MouseDriver mouse (*fader);

    mouse.doubleClick ({ 19.0f, 248.0f });

    EXPECT_EQ (recorder.values(), (std::vector<float> { 0.5f, 0.5f }));
}

TEST_F (FaderTest, RepaintsOnAChangeUnlessTheThumbIsDragged)
{
    auto fader = makeFader (0.5f);
    auto& repaints = RepaintCounter::installOn (*fader);
    auto& thumb = thumbOf (*fader);

    drywet.setValueNotifyingHost (0.6f);
    EXPECT_EQ (repaints.wholeRepaints, 1);

    MouseDriver mouse (thumb);
    mouse.press (19.0f, 28.0f);
    repaints.reset();

    // Host automation during the drag: neither the bar nor the thumb follows.
    const auto top = thumb.getY();
    drywet.setValueNotifyingHost (0.1f);
    EXPECT_EQ (repaints.wholeRepaints, 0);
    EXPECT_EQ (thumb.getY(), top);

    // The thumb repaints the whole fader at each drag step itself.
    mouse.drag (19.0f, 18.0f);
    EXPECT_EQ (repaints.wholeRepaints, 1);
    mouse.release (19.0f, 18.0f);
}

TEST_F (FaderTest, PaintsTheBarWithTheGradientAcrossTheFader)
{
    auto fader = makeFader (1.0f);
    auto transparentThumb = makeSolidPicture (juce::Colours::transparentBlack, 85, 126);
    thumbOf (*fader).thumbDrawable = transparentThumb.get();

    const auto image = render (*fader);

    // Inside the bar (x 13.3 to 22.42), on a row clear of the rounded ends.
    for (int x = 14; x <= 21; ++x)
        EXPECT_TRUE (coloursMatch (image.getPixelAt (x, 240), barColourAt ((float) x + 0.5f, 38.0f), 2)) << "column " << x;

    struct Edge { int x, y, minAlpha, maxAlpha; };

    // Partly covered pixels show the bar's rectangle: x 13.3 and 22.42 on the straight sides
    // (coverage 0.7 and 0.42). The top 17.36 and the bottom 468.72 lie on the rounded ends,
    // whose curve JUCE approximates, so there only the partly covered row is pinned.
    const Edge edges[] = { { 12, 240, 0, 0 }, { 13, 240, 170, 186 }, { 22, 240, 99, 115 }, { 23, 240, 0, 0 },
                           { 18, 16, 0, 0 }, { 18, 17, 64, 192 }, { 18, 18, 255, 255 },
                           { 18, 467, 255, 255 }, { 18, 468, 64, 192 }, { 18, 469, 0, 0 } };

    for (const auto& e : edges)
    {
        const auto alpha = (int) image.getPixelAt (e.x, e.y).getAlpha();
        EXPECT_GE (alpha, e.minAlpha) << e.x << ", " << e.y;
        EXPECT_LE (alpha, e.maxAlpha) << e.x << ", " << e.y;
    }
}

TEST_F (FaderTest, TheBarGrowsFromTheBottomWithTheValue)
{
    struct Row { float value; int y; bool bar; };

    // At 0.25 the bar's top is 468.72 - 451.36 * 0.25 = 355.88.
    const Row rows[] = { { 0.25f, 354, false }, { 0.25f, 357, true }, { 0.25f, 467, true },
                         { 0.0f, 467, false }, { 0.0f, 468, false } };

    for (const auto& row : rows)
    {
        auto fader = makeFader (row.value);
        auto transparentThumb = makeSolidPicture (juce::Colours::transparentBlack, 85, 126);
        thumbOf (*fader).thumbDrawable = transparentThumb.get();

        const auto alpha = render (*fader).getPixelAt (18, row.y).getAlpha();
        EXPECT_EQ (alpha, row.bar ? 255 : 0) << row.value << " at row " << row.y;
    }
}

TEST_F (FaderTest, DrawsTheThumbPictureStretchedOverTheBar)
{
    auto fader = makeFader (0.25f);
    auto magentaThumb = makeSolidPicture (juce::Colours::magenta, 85, 126);
    thumbOf (*fader).thumbDrawable = magentaThumb.get();

    const auto image = render (*fader);

    // The thumb spans rows 330 to 385 and the whole width; the bar starts under it.
    for (auto [x, y] : { std::pair { 0, 330 }, { 37, 330 }, { 18, 360 }, { 0, 385 }, { 37, 385 } })
        EXPECT_TRUE (coloursMatch (image.getPixelAt (x, y), juce::Colours::magenta)) << x << ", " << y;

    EXPECT_EQ (image.getPixelAt (18, 329).getAlpha(), 0);
    EXPECT_TRUE (coloursMatch (image.getPixelAt (18, 386), barColourAt (18.5f, 38.0f), 2));
}

TEST_F (FaderTest, WithoutTravelNothingDividesByZero)
{
    // Not taller than the thumb: no position on the track or of the thumb stands for a value.
    for (int height : { 56, 40 })
    {
        auto fader = makeFader (0.3f, height);
        auto& thumb = thumbOf (*fader);
        ParameterRecorder recorder (drywet);

        EXPECT_EQ (thumb.getY(), 0) << height;

        MouseDriver track (*fader);
        track.click ({ 19.0f, (float) height - 1.0f });
        EXPECT_TRUE (recorder.values().empty()) << height;

        MouseDriver mouse (thumb);
        mouse.press (19.0f, 10.0f);
        mouse.drag (19.0f, 30.0f);
        mouse.drag (19.0f, -30.0f);
        mouse.release (19.0f, -30.0f);

        // Only the press's re-send of the value it found.
        EXPECT_EQ (recorder.describe(), "[ " + juce::String (0.3f, 7) + " ]") << height;
        EXPECT_EQ (thumb.getY(), 0) << height;

        mouse.doubleClick ({ 19.0f, 10.0f });
        EXPECT_EQ (thumb.getY(), 0) << height;
        EXPECT_FLOAT_EQ (drywet.getValue(), 0.5f) << height;
    }
}
