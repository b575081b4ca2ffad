#pragma once

#include "processor/SorvelAudioProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

namespace ControlTest
{

//==============================================================================
/** One notification that a parameter sent to its listeners. */
struct ParameterEvent
{
    enum class Kind { value, gestureBegin, gestureEnd };

    Kind kind;
    float value;            // the normalised value written (value events only)
    bool insideGesture;     // whether a change gesture was open when it arrived
};

/** Listens to one parameter and records every value and gesture that reaches its listeners. */
class ParameterRecorder  : private juce::AudioProcessorParameter::Listener
{
public:
    explicit ParameterRecorder (juce::AudioProcessorParameter& p) : parameter (p)   { parameter.addListener (this); }
    ~ParameterRecorder() override                                                    { parameter.removeListener (this); }

    std::vector<ParameterEvent> events() const
    {
        const juce::ScopedLock sl (lock);
        return recorded;
    }

    /** Every value written, in order. */
    std::vector<float> values() const
    {
        std::vector<float> result;

        for (const auto& e : events())
            if (e.kind == ParameterEvent::Kind::value)
                result.push_back (e.value);

        return result;
    }

    int count (ParameterEvent::Kind kind) const
    {
        int n = 0;

        for (const auto& e : events())
            n += (e.kind == kind) ? 1 : 0;

        return n;
    }

    int gestureBegins() const   { return count (ParameterEvent::Kind::gestureBegin); }
    int gestureEnds() const     { return count (ParameterEvent::Kind::gestureEnd); }

    bool allValuesInsideGestures() const
    {
        for (const auto& e : events())
            if (e.kind == ParameterEvent::Kind::value && ! e.insideGesture)
                return false;

        return true;
    }

    bool noGestures() const     { return gestureBegins() == 0 && gestureEnds() == 0; }

    /** A compact picture of the sequence, e.g. "[ 0.5 ]" for begin, value 0.5, end. */
    juce::String describe() const
    {
        juce::StringArray parts;

        for (const auto& e : events())
        {
            if (e.kind == ParameterEvent::Kind::gestureBegin)     parts.add ("[");
            else if (e.kind == ParameterEvent::Kind::gestureEnd)  parts.add ("]");
            else                                                  parts.add (juce::String (e.value, 7));
        }

        return parts.joinIntoString (" ");
    }

    void clear()
    {
        const juce::ScopedLock sl (lock);
        recorded.clear();
        open = false;
    }

private:
    void parameterValueChanged (int, float newValue) override
    {
        const juce::ScopedLock sl (lock);
        recorded.push_back ({ ParameterEvent::Kind::value, newValue, open });
    }

    void parameterGestureChanged (int, bool starting) override
    {
        const juce::ScopedLock sl (lock);
        recorded.push_back ({ starting ? ParameterEvent::Kind::gestureBegin : ParameterEvent::Kind::gestureEnd, 0.0f, open });
        open = starting;
    }

    juce::AudioProcessorParameter& parameter;
    juce::CriticalSection lock;
    std::vector<ParameterEvent> recorded;
    bool open = false;
};

//==============================================================================
/**
    Delivers synthesised mouse events to one component the way JUCE's mouse source does:
    a press, drags and a release, with the button in juce::ModifierKeys::currentModifiers
    while it is held and the press position carried by every event of the press.
    Positions are either the target's local coordinates or screen coordinates, which are
    converted at each event (the target may move under the mouse).
*/
class MouseDriver
{
public:
    explicit MouseDriver (juce::Component& targetToUse,
                          juce::ModifierKeys::Flags buttonToUse = juce::ModifierKeys::leftButtonModifier)
        : target (targetToUse), button (buttonToUse), savedModifiers (juce::ModifierKeys::currentModifiers)
    {
    }

    ~MouseDriver()
    {
        juce::ModifierKeys::currentModifiers = savedModifiers;
    }

    void setButton (juce::ModifierKeys::Flags newButton)   { button = newButton; }

    void press (juce::Point<float> local, int clicks = 1)      { pressAtScreen (toScreen (local), clicks); }
    void drag (juce::Point<float> local)                       { dragAtScreen (toScreen (local)); }
    void release (juce::Point<float> local)                    { releaseAtScreen (toScreen (local)); }

    void press (float x, float y, int clicks = 1)              { press ({ x, y }, clicks); }
    void drag (float x, float y)                               { drag ({ x, y }); }
    void release (float x, float y)                            { release ({ x, y }); }

    void pressAtScreen (juce::Point<float> screen, int clicks = 1)
    {
        downScreenPosition = screen;
        downTime = juce::Time::getCurrentTime();
        numberOfClicks = clicks;
        dragged = false;
        juce::ModifierKeys::currentModifiers = savedModifiers.withoutMouseButtons().withFlags (button);
        target.mouseDown (eventAtScreen (screen));
    }

    void dragAtScreen (juce::Point<float> screen)
    {
        dragged = true;
        target.mouseDrag (eventAtScreen (screen));
    }

    void releaseAtScreen (juce::Point<float> screen)
    {
        // JUCE's peers clear the button before they deliver the release.
        const auto event = eventAtScreen (screen);
        juce::ModifierKeys::currentModifiers = savedModifiers.withoutMouseButtons();
        target.mouseUp (event);
    }

    /** A press and release at one point. */
    void click (juce::Point<float> local, int clicks = 1)
    {
        press (local, clicks);
        release (local);
    }

    /** Two clicks, then the double-click callback, in the order that JUCE delivers them. */
    void doubleClick (juce::Point<float> local)
    {
        click (local, 1);
        click (local, 2);
        target.mouseDoubleClick (eventAtScreen (toScreen (local)));
    }

    juce::Point<float> toScreen (juce::Point<float> local) const   { return target.localPointToGlobal (local); }

    /** An event as the mouse source would build it for the current press. */
    juce::MouseEvent eventAtScreen (juce::Point<float> screen) const
    {
        const auto mods = savedModifiers.withoutMouseButtons().withFlags (button);

        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(),
                                 target.getLocalPoint (nullptr, screen),
                                 mods,
                                 juce::MouseInputSource::defaultPressure,
                                 juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation,
                                 juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY,
                                 &target,
                                 &target,
                                 juce::Time::getCurrentTime(),
                                 target.getLocalPoint (nullptr, downScreenPosition),
                                 downTime,
                                 numberOfClicks,
                                 dragged);
    }

private:
    juce::Component& target;
    juce::ModifierKeys::Flags button;
    juce::ModifierKeys savedModifiers;
    juce::Point<float> downScreenPosition;
    juce::Time downTime;
    int numberOfClicks = 1;
    bool dragged = false;
};

//==============================================================================
/**
    One pointer source (the mouse, or a pen) pressing, dragging and releasing through a
    desktop window's peer, the way the windowing system hands events to JUCE. JUCE tracks
    every source on its own, so a mouse and a pen can hold one component at the same time.
    Positions are in the window's coordinates. A press still held is released when the
    pointer goes, so that the source is free again; the window must outlive the pointer.
*/
class PeerPointer
{
public:
    PeerPointer (juce::Component& desktopWindow, juce::MouseInputSource::InputSourceType typeToUse)
        : window (desktopWindow), type (typeToUse)
    {
        jassert (window.getPeer() != nullptr);
    }

    ~PeerPointer()
    {
        if (held)
            release (last);
    }

    void press (juce::Point<float> position)     { held = true;  send (position); }
    void drag (juce::Point<float> position)      { send (position); }
    void release (juce::Point<float> position)   { held = false; send (position); }

private:
    void send (juce::Point<float> position)
    {
        // As the peers do: the shared button state changes before the event is handled.
        auto mods = juce::ModifierKeys::currentModifiers.withoutMouseButtons();

        if (held)
            mods = mods.withFlags (juce::ModifierKeys::leftButtonModifier);

        juce::ModifierKeys::currentModifiers = mods;
        last = position;

        const auto isPen = type == juce::MouseInputSource::InputSourceType::pen;
        window.getPeer()->handleMouseEvent (type, position, mods,
                                            isPen ? 0.5f : juce::MouseInputSource::defaultPressure,
                                            juce::MouseInputSource::defaultOrientation,
                                            juce::Time::currentTimeMillis());
    }

    juce::Component& window;
    juce::MouseInputSource::InputSourceType type;
    juce::Point<float> last;
    bool held = false;
};

/** A window on the desktop for controls that pointers reach through its peer. On Windows the
    peer hands an event on only where its own window is the top one at that point, so each
    test that uses one opens it on a spot of the screen that no other test covers. */
struct DesktopWindow  : juce::Component
{
    explicit DesktopWindow (juce::Rectangle<int> bounds)
    {
        setBounds (bounds);
        addToDesktop (0);
        setVisible (true);
    }

    ~DesktopWindow() override   { removeFromDesktop(); }
};

/** A two-pointer sequence for pressAndReleaseTogether, with the gestures it ends before the
    control is closed (destroyed). */
struct TwoPointerRow { const char* steps; int endsBeforeClosing; };

/** Released in either order, or closed with one press or both still held. */
inline const TwoPointerRow twoPointerRows[] = {
    { "MPpm", 2 },
    { "MPmp", 2 },
    { "MPm",  1 },
    { "MP",   0 },
};

/**
    Presses and releases of a mouse and a pen on one point, as a string: 'M' and
    'P' press the mouse or the pen and drag it by a pixel, 'm' and 'p' release it.
*/
inline void pressAndReleaseTogether (const char* steps, juce::Point<float> point, PeerPointer& mouse, PeerPointer& pen)
{
    for (auto* step = steps; *step != 0; ++step)
    {
        auto& pointer = (*step == 'M' || *step == 'm') ? mouse : pen;

        if (*step == 'M' || *step == 'P')
        {
            pointer.press (point);
            pointer.drag (point.translated (0.0f, -1.0f));
        }
        else
        {
            pointer.release (point.translated (0.0f, -1.0f));
        }
    }
}

//==============================================================================
/** Counts the repaints that reach a component, standing in for its cached image. */
class RepaintCounter  : public juce::CachedComponentImage
{
public:
    /** Installs a counter on the component (which owns it) and makes the component visible. */
    static RepaintCounter& installOn (juce::Component& component)
    {
        auto* counter = new RepaintCounter();
        component.setCachedComponentImage (counter);
        component.setVisible (true);
        counter->reset();
        return *counter;
    }

    int wholeRepaints = 0;      // repaint() of the whole component
    int areaRepaints = 0;       // repaints of a part of it, e.g. where a child moved

    void reset()                                            { wholeRepaints = areaRepaints = 0; }

    void paint (juce::Graphics&) override                   {}
    bool invalidateAll() override                           { ++wholeRepaints; return false; }
    bool invalidate (const juce::Rectangle<int>&) override  { ++areaRepaints; return false; }
    void releaseResources() override                        {}
};

//==============================================================================
/** A picture of one solid colour, standing in for the artwork. */
inline std::unique_ptr<juce::DrawableImage> makeSolidPicture (juce::Colour colour, int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), colour);
    return std::make_unique<juce::DrawableImage> (image);
}

/** A picture whose upper half has one colour and whose lower half another. */
inline std::unique_ptr<juce::DrawableImage> makeSplitPicture (juce::Colour top, juce::Colour bottom, int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear ({ 0, 0, width, height / 2 }, top);
    image.clear ({ 0, height / 2, width, height - height / 2 }, bottom);
    return std::make_unique<juce::DrawableImage> (image);
}

/** Renders a component with its children, as JUCE would paint it, into an image of its size. */
inline juce::Image render (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

/** Whether two colours agree in every channel (alpha included) within a tolerance. */
inline ::testing::AssertionResult coloursMatch (juce::Colour actual, juce::Colour expected, int tolerance = 2)
{
    const auto near = [tolerance] (int a, int b) { return std::abs (a - b) <= tolerance; };

    if (near (actual.getAlpha(), expected.getAlpha()) && near (actual.getRed(), expected.getRed())
         && near (actual.getGreen(), expected.getGreen()) && near (actual.getBlue(), expected.getBlue()))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "colour " << actual.toDisplayString (true)
                                         << ", expected " << expected.toDisplayString (true)
                                         << " within " << tolerance;
}

//==============================================================================
/** Runs the message loop until a condition holds or a second has passed. */
inline bool dispatchUntil (const std::function<bool()>& condition)
{
    const auto deadline = juce::Time::getMillisecondCounter() + 1000;

    while (! condition() && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    return condition();
}

/** Sets a parameter from another thread, as host automation does; waits for the write only. */
inline void setFromAnotherThread (juce::RangedAudioParameter& parameter, float normalised)
{
    std::thread ([&parameter, normalised] { parameter.setValueNotifyingHost (normalised); }).join();
}

/** A real processor whose parameters the controls bind to. */
struct ProcessorFixture  : ::testing::Test
{
    SorvelAudioProcessor processor;

    juce::RangedAudioParameter& param (int index)   { return *processor.getParameterList()[(size_t) index]; }
};

} // namespace ControlTest
