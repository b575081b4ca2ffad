/*
 * Tests the plug-in's editor from outside, against a real processor. Some tests render the editor
 * to an image and judge single pixels; others ask the editor which component lies under a point,
 * send it synthesised mouse events and look at what reached the parameters. Both kinds rest on
 * shared constants for the parameter order, the control rectangles and one set of non-default
 * values, so a change of layout or order has to be made there too. Two further tests check the
 * embedded pictures without an editor.
 */
#include "ControlTestHelpers.h"
#include "editor/SorvelAudioProcessorEditor.h"

#include <BinaryData.h>

namespace
{
    // These are positions in the processor's parameter list, so they must follow the order in
    // which the processor lists its parameters.
    enum ParameterIndex { gain = 0, texture = 1, drywet = 2, output = 3, autoMakeup = 4 };

    juce::RangedAudioParameter& parameter (SorvelAudioProcessor& p, int index)
    {
        // The index is used unchecked, so it must lie within the parameter list.
        return *p.getParameterList()[(size_t) index];
    }

    std::vector<float> parameterValues (SorvelAudioProcessor& p)
    {
        // Normalised values in list order, so two results can be compared with == to show that
        // nothing moved.
        std::vector<float> values;

        for (auto* param : p.getParameterList())
            values.push_back (param->getValue());

        return values;
    }

    /** Values other than every default: knobs off centre, bars at other heights, make-up on. */
    void setNonDefaultValues (SorvelAudioProcessor& p)
    {
        // The setters take normalised values, not decibels or percentages. The first-paint test
        // repeats 0.9, 0.2, 0.3 and 0.8 as literals, so change them together.
        parameter (p, gain).setValueNotifyingHost (0.9f);
        parameter (p, texture).setValueNotifyingHost (0.2f);
        parameter (p, drywet).setValueNotifyingHost (0.3f);
        parameter (p, output).setValueNotifyingHost (0.8f);
        parameter (p, autoMakeup).setValueNotifyingHost (1.0f);
    }

    juce::Image snapshot (juce::Component& c)
    {
        // At scale 1 one image pixel is one editor unit, so the control rectangles can be used
        // directly as pixel positions.
        return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
    }

    float brightness (const juce::Image& image, juce::Point<float> p)
    {
        // Coordinates are cut to whole pixels, not rounded: 271.5 reads column 271. The result
        // runs from 0 to 255.
        return image.getPixelAt ((int) p.x, (int) p.y).getPerceivedBrightness() * 255.0f;
    }

    /** The level bars' colours are green and blue well above red; the panel is grey. */
    bool isBarColour (juce::Colour c)
    {
        // The difference is what rejects grey: (200, 200, 200) passes the first test but has a
        // difference of 0, while (60, 200, 180) has 140.
        return c.getGreen() > 150 && (int) c.getGreen() - (int) c.getRed() > 60;
    }

    /** A point at a radius from a knob's centre, at an angle clockwise from straight up. */
    juce::Point<float> onKnob (juce::Rectangle<int> knob, float radius, float angle)
    {
        auto centre = knob.toFloat().getCentre();
        // The cosine is subtracted because y grows downwards: angle 0 lies straight above the
        // centre, a quarter turn lies to its right.
        return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
    }

    /** Where a knob at a normalised value points, clockwise from straight up. */
    float pointerAngle (float normalised)
    {
        auto sweep = juce::degreesToRadians (275.0f);
        // The 275 degree sweep is centred on straight up: 0 gives -137.5 degrees, 0.5 gives 0 and
        // 0.9 gives +110.
        return -sweep * 0.5f + sweep * normalised;
    }

    /** How much the cap's pointer stands out: its brightness against the cap beside it. */
    float pointerContrast (const juce::Image& image, juce::Rectangle<int> knob, float normalised)
    {
        auto angle = pointerAngle (normalised);
        // The two side samples lie 0.5 radians, about 29 degrees or 15 pixels of arc, from the
        // pointer. Averaging them cancels shading that changes evenly across the cap.
        auto beside = 0.5f * (brightness (image, onKnob (knob, 30.0f, angle - 0.5f))
                              + brightness (image, onKnob (knob, 30.0f, angle + 0.5f)));
        // Positive for a pointer lighter than the cap, negative for a darker one, near 0 where
        // there is no pointer.
        return brightness (image, onKnob (knob, 30.0f, angle)) - beside;
    }

    // All five rectangles are in the editor's own coordinates, within its 445 by 689 area.
    const juce::Rectangle<int> gainKnobBounds    { 175, 146, 95, 95 };
    const juce::Rectangle<int> textureKnobBounds { 175, 343, 95, 95 };
    const juce::Rectangle<int> switchBounds      { 133, 515, 178, 79 };
    const juce::Rectangle<int> drywetBounds      { 50, 110, 38, 496 };
    const juce::Rectangle<int> outputBounds      { 363, 110, 38, 496 };

    /** An editor whose later layouts are counted (the one inside the constructor runs the base's). */
    struct CountingEditor  : public SorvelAudioProcessorEditor
    {
        using SorvelAudioProcessorEditor::SorvelAudioProcessorEditor;
        // The base's layout still runs, so counting does not change where the controls go.
        void resized() override     { ++laterLayouts; SorvelAudioProcessorEditor::resized(); }
        int laterLayouts = 0;
    };

    struct EditorTest  : public ::testing::Test
    {
        // GoogleTest builds a new fixture for each test, so every test starts from the default
        // values. Editors are locals of the test bodies and are therefore destroyed before the
        // processor they refer to.
        SorvelAudioProcessor processor;
    };
}

TEST_F (EditorTest, ControlsGetTheirRectanglesInZOrder)
{
    SorvelAudioProcessorEditor editor (processor);

    // The lambdas capture nothing, so they convert to plain function pointers. A null child fails
    // the cast and yields false.
    struct Expected { const char* name; juce::Rectangle<int> bounds; bool (*isRightType) (juce::Component*); };
    const Expected table[] = {
        { "Gain knob",    gainKnobBounds,    [] (juce::Component* c) { return dynamic_cast<ShadowKnobComponent*> (c) != nullptr; } },
        { "Texture knob", textureKnobBounds, [] (juce::Component* c) { return dynamic_cast<ShadowKnobComponent*> (c) != nullptr; } },
        { "switch",       switchBounds,      [] (juce::Component* c) { return dynamic_cast<SwapClickComponent*> (c) != nullptr; } },
        { "Drywet fader", drywetBounds,      [] (juce::Component* c) { return dynamic_cast<KorvaneSlider*> (c) != nullptr; } },
        { "Output fader", outputBounds,      [] (juce::Component* c) { return dynamic_cast<KorvaneSlider*> (c) != nullptr; } },
    };

    EXPECT_EQ (editor.getWidth(), 445);
    EXPECT_EQ (editor.getHeight(), 689);
    // Stops the test on a wrong count, since the loop dereferences five children and matches them
    // to the table by index, from the back of the z-order to the front.
    ASSERT_EQ (editor.getNumChildComponents(), 5);

    for (int i = 0; i < 5; ++i)
    {
        auto* child = editor.getChildComponent (i);
        SCOPED_TRACE (table[i].name);
        EXPECT_TRUE (table[i].isRightType (child));
        EXPECT_EQ (child->getBounds(), table[i].bounds);
        EXPECT_TRUE (child->isVisible());
    }
}

TEST_F (EditorTest, EachControlIsBoundToItsParameter)
{
    // A press in the middle of each control reaches the control bound to that parameter.
    SorvelAudioProcessorEditor editor (processor);
    // JUCE's hit test passes over invisible components, so without this getComponentAt would find
    // nothing.
    editor.setVisible (true);
    struct Case { const char* name; juce::Rectangle<int> bounds; int index; };
    const Case cases[] = {
        { "Gain knob",    gainKnobBounds,    gain },
        { "Texture knob", textureKnobBounds, texture },
        { "Drywet fader", drywetBounds,      drywet },
        { "Output fader", outputBounds,      output },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ControlTest::ParameterRecorder recorder (parameter (processor, c.index));
        // The hit test returns the deepest component, which may be a child inside the control, so
        // the point is converted to that component's own coordinates below.
        auto* target = editor.getComponentAt (c.bounds.getCentre());
        ASSERT_NE (target, nullptr);

        ControlTest::MouseDriver mouse (*target);
        auto local = target->getLocalPoint (&editor, c.bounds.getCentre().toFloat());
        mouse.press (local);
        mouse.release (local);
        // A press in place need not write a value, so an opened gesture is accepted as proof of
        // the binding too.
        EXPECT_GE (recorder.gestureBegins() + (int) recorder.values().size(), 1);
    }

    ControlTest::ParameterRecorder makeupRecorder (parameter (processor, autoMakeup));
    auto* switchTarget = editor.getComponentAt (switchBounds.getCentre());
    ControlTest::MouseDriver mouse (*switchTarget);
    mouse.click (switchTarget->getLocalPoint (&editor, switchBounds.getCentre().toFloat()));
    // Comparing the whole list also demands a single write: the switch starts off, and one click
    // must send 1 once.
    EXPECT_EQ (makeupRecorder.values(), std::vector<float> { 1.0f });
}

TEST_F (EditorTest, IsNotResizableAndLaysOutOnlyInItsConstructor)
{
    CountingEditor editor (processor);
    EXPECT_FALSE (editor.isResizable());

    // The constructor's layout has placed the controls before anything else ran.
    EXPECT_EQ (editor.getChildComponent (0)->getBounds(), gainKnobBounds);

    // Being shown in a window and asked for its own size again lays nothing out again.
    editor.addToDesktop (0);
    editor.setVisible (true);
    // Gives the window system time to deliver events that could cause a layout before the count is
    // read.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    editor.setSize (445, 689);
    editor.setTopLeftPosition (10, 10);
    EXPECT_EQ (editor.laterLayouts, 0);
    EXPECT_EQ (editor.getChildComponent (4)->getBounds(), outputBounds);
    editor.removeFromDesktop();
}

TEST (EditorArtwork, PicturesDecodeToTheirSizesAsEightBitRgba)
{
    struct Picture { const char* name; const char* data; int size; int width; int height; };
    // The pictures hold about two pixels per editor unit: 891 by 1379 for the 445 by 689 editor,
    // 191 for a knob 95 wide.
    const Picture pictures[] = {
        { "background",          RyxAssets::background_png,          RyxAssets::background_pngSize,          891, 1379 },
        { "gain_knob_cap",       RyxAssets::gain_knob_cap_png,       RyxAssets::gain_knob_cap_pngSize,       191, 191 },
        { "gain_knob_shadow",    RyxAssets::gain_knob_shadow_png,    RyxAssets::gain_knob_shadow_pngSize,    191, 191 },
        { "texture_knob_cap",    RyxAssets::texture_knob_cap_png,    RyxAssets::texture_knob_cap_pngSize,    191, 191 },
        { "texture_knob_shadow", RyxAssets::texture_knob_shadow_png, RyxAssets::texture_knob_shadow_pngSize, 191, 191 },
        { "switch_knob",         RyxAssets::switch_knob_png,         RyxAssets::switch_knob_pngSize,         169, 168 },
        { "fader_thumb",         RyxAssets::fader_thumb_png,         RyxAssets::fader_thumb_pngSize,         85, 126 },
    };

    for (const auto& p : pictures)
    {
        SCOPED_TRACE (p.name);
        auto drawable = juce::Drawable::createFromImageData (p.data, (size_t) p.size);
        ASSERT_NE (drawable, nullptr);
        EXPECT_EQ (drawable->getWidth(), p.width);
        EXPECT_EQ (drawable->getHeight(), p.height);

        // The PNG header: bit depth 8, colour type 6 (RGB with alpha).
        ASSERT_GT (p.size, 26);
        // Offset 24 follows the 8-byte signature, the 8 bytes of chunk length and type, and 4
        // bytes each for width and height. The size check above keeps both reads inside the data.
        EXPECT_EQ ((int) (juce::uint8) p.data[24], 8);
        EXPECT_EQ ((int) (juce::uint8) p.data[25], 6);
    }
}

TEST (EditorArtwork, BackgroundIsOpaqueAndTheKnobPicturesHaveClearCorners)
{
    auto background = juce::ImageFileFormat::loadFrom (RyxAssets::background_png, (size_t) RyxAssets::background_pngSize);
    ASSERT_TRUE (background.isValid());
    // Counted and checked once, so a bad picture gives one failure instead of up to 1,228,689.
    int seeThrough = 0;

    for (int y = 0; y < background.getHeight(); ++y)
        for (int x = 0; x < background.getWidth(); ++x)
            seeThrough += background.getPixelAt (x, y).getAlpha() != 255 ? 1 : 0;

    EXPECT_EQ (seeThrough, 0);

    for (auto [data, size] : { std::pair { RyxAssets::gain_knob_cap_png, RyxAssets::gain_knob_cap_pngSize },
                               std::pair { RyxAssets::gain_knob_shadow_png, RyxAssets::gain_knob_shadow_pngSize },
                               std::pair { RyxAssets::texture_knob_cap_png, RyxAssets::texture_knob_cap_pngSize },
                               std::pair { RyxAssets::texture_knob_shadow_png, RyxAssets::texture_knob_shadow_pngSize } })
    {
        auto image = juce::ImageFileFormat::loadFrom (data, (size_t) size);
        // 190 is the last row and column of a 191 pixel picture.
        for (auto corner : { juce::Point<int> (0, 0), { 190, 0 }, { 0, 190 }, { 190, 190 } })
            EXPECT_EQ (image.getPixelAt (corner.x, corner.y).getAlpha(), 0);
    }

    // Column 95 is the middle one and row 120 lies 25 below the centre, well inside the cap. The
    // shadows are left out because this demands full opacity.
    for (auto [data, size] : { std::pair { RyxAssets::gain_knob_cap_png, RyxAssets::gain_knob_cap_pngSize },
                               std::pair { RyxAssets::texture_knob_cap_png, RyxAssets::texture_knob_cap_pngSize } })
        EXPECT_EQ (juce::ImageFileFormat::loadFrom (data, (size_t) size).getPixelAt (95, 120).getAlpha(), 255);
}

TEST_F (EditorTest, EveryPixelOfTheEditorIsCoveredByThePicture)
{
    // JUCE's image renderer leaves the last column at 253 of 255 where the picture overflows
    // the editor by under a tenth of a pixel; the plug-in client's opaque black wrapper lies
    // behind it in a host. Everything else must be fully opaque.
    constexpr int lastColumn = 444;

    // The defaults must come first: the processor is shared by both rounds and the other values
    // are not undone.
    for (bool nonDefault : { false, true })
    {
        if (nonDefault)
            setNonDefaultValues (processor);

        SorvelAudioProcessorEditor editor (processor);
        auto image = snapshot (editor);
        ASSERT_EQ (image.getBounds(), juce::Rectangle<int> (0, 0, 445, 689));
        int seeThrough = 0;
        int leastAlpha = 255;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                auto alpha = (int) image.getPixelAt (x, y).getAlpha();
                leastAlpha = juce::jmin (leastAlpha, alpha);
                // The last column is left out of this count but not of leastAlpha: 253 at x = 444
                // passes, 253 at x = 443 fails, and 252 fails anywhere.
                seeThrough += (alpha != 255 && x != lastColumn) ? 1 : 0;
            }

        SCOPED_TRACE (nonDefault ? "other values" : "defaults");
        EXPECT_EQ (seeThrough, 0);
        EXPECT_GE (leastAlpha, 253);
    }
}

TEST_F (EditorTest, OpensShowingTheParameterValuesFromTheFirstPaint)
{
    setNonDefaultValues (processor);
    SorvelAudioProcessorEditor editor (processor);
    // Taken without running the message loop, so a control that fetched its value in a later
    // callback would be caught showing the wrong one.
    auto image = snapshot (editor);

    // The knobs point where their values put them, and not where their defaults would.
    auto gainDefault = parameter (processor, gain).getDefaultValue();
    EXPECT_GT (pointerContrast (image, gainKnobBounds, 0.9f), 60.0f);
    EXPECT_LT (std::abs (pointerContrast (image, gainKnobBounds, gainDefault)), 25.0f);
    // The signs differ because the gain pointer is lighter than its cap and the texture pointer
    // darker. Here 0.2 points to -82.5 degrees and 0 to -137.5, far enough apart for the samples
    // not to meet.
    EXPECT_LT (pointerContrast (image, textureKnobBounds, 0.2f), -40.0f);
    EXPECT_LT (std::abs (pointerContrast (image, textureKnobBounds, 0.0f)), 25.0f);

    // Each bar is lit below its thumb and dark above it, at the height of its value.
    for (auto [bounds, value] : { std::pair { drywetBounds, 0.3f }, std::pair { outputBounds, 0.8f } })
    {
        auto barX = bounds.getX() + 18;
        // The thumb travels 440 of the bar's 496 units, which leaves 56 for the thumb itself. At
        // 0.3 its top is at 110 + 308 = 418, so the bar is read at 482 and 410 and the thumb at
        // 430.
        auto thumbTop = bounds.getY() + juce::roundToInt (440.0f * (1.0f - value));
        EXPECT_TRUE (isBarColour (image.getPixelAt (barX, thumbTop + 56 + 8)));
        EXPECT_FALSE (isBarColour (image.getPixelAt (barX, thumbTop - 8)));
        EXPECT_GT (brightness (image, { (float) barX, (float) thumbTop + 12.0f }), 100.0f) << "the thumb";
    }

    // The switch's button rests at the right end of its slot; the left end shows the slot.
    auto buttonY = (float) switchBounds.getY() + 79.0f * 72.0f / 168.0f - 14.0f;
    // The button is taken as 79 wide in a switch of 178, so its left edge rests at 99 and its
    // middle is 39.5 further on: column 271, against column 172 for the empty end.
    EXPECT_GT (brightness (image, { (float) switchBounds.getX() + 99.0f + 39.5f, buttonY }), 110.0f);
    EXPECT_LT (brightness (image, { (float) switchBounds.getX() + 39.5f, buttonY }), 40.0f);
}

TEST_F (EditorTest, DoubleClickOnAKnobSendsItToTheBottomOfItsRange)
{
    SorvelAudioProcessorEditor editor (processor);
    editor.setVisible (true);
    struct Case { juce::Rectangle<int> bounds; int index; float expected; };

    for (auto c : { Case { gainKnobBounds, gain, -12.0f }, Case { textureKnobBounds, texture, 0.0f } })
    {
        auto& param = parameter (processor, c.index);
        // Moves the knob off the bottom first, so that reaching it can be credited to the double
        // click.
        param.setValueNotifyingHost (0.8f);

        // The mouse goes wherever the editor's hit test sends it: through the overlay to the knob.
        auto* target = editor.getComponentAt (c.bounds.getCentre());
        ASSERT_NE (target, nullptr);
        ControlTest::MouseDriver mouse (*target);
        mouse.doubleClick (target->getLocalPoint (&editor, c.bounds.getCentre().toFloat()));

        // Compared in the parameter's real units, where the bottom is -12 for gain and 0 for
        // texture.
        EXPECT_EQ (param.convertFrom0to1 (param.getValue()), c.expected);
    }
}

TEST_F (EditorTest, ClosingAndReopeningChangesNoParameter)
{
    setNonDefaultValues (processor);
    auto before = parameterValues (processor);

    // Held by pointer because a recorder registers its own address as a listener and cannot be
    // moved when the vector grows. They are added after the values are set, so those writes are
    // not recorded.
    std::vector<std::unique_ptr<ControlTest::ParameterRecorder>> recorders;
    for (auto* p : processor.getParameterList())
        recorders.push_back (std::make_unique<ControlTest::ParameterRecorder> (*p));

    // As JUCE's plug-in client does it: create the editor, show it, close it; twice.
    for (int round = 0; round < 2; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        ASSERT_NE (dynamic_cast<SorvelAudioProcessorEditor*> (editor.get()), nullptr);
        editor->addToDesktop (0);
        editor->setVisible (true);
        snapshot (*editor);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
        // Must come before the editor is destroyed: the processor then forgets it, and the next
        // round creates a new editor instead of getting the old pointer back.
        processor.editorBeingDeleted (editor.get());
        editor.reset();
        // Lets callbacks still queued after the close run while the recorders are listening.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    }

    EXPECT_EQ (parameterValues (processor), before);

    // Equal values alone would miss a parameter rewritten with the value it already had, or an
    // empty gesture.
    for (auto& r : recorders)
        EXPECT_TRUE (r->events().empty()) << r->describe();
}

TEST_F (EditorTest, AClickOutsideTheControlsChangesNothing)
{
    SorvelAudioProcessorEditor editor (processor);
    editor.setVisible (true);
    auto before = parameterValues (processor);

    // Above the gain knob, between the knobs (241 to 343), in the lower left corner, and right of
    // the output fader, which ends at 401.
    for (auto point : { juce::Point<int> (222, 40), { 222, 300 }, { 20, 650 }, { 430, 330 } })
    {
        EXPECT_EQ (editor.getComponentAt (point), &editor);
        ControlTest::MouseDriver mouse (editor);
        // The target is the editor itself, so the point needs no conversion.
        mouse.click (point.toFloat());
    }

    EXPECT_EQ (parameterValues (processor), before);
}
