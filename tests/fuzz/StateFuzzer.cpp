// Feeds arbitrary bytes to setStateInformation, as a host does with whatever a project file
// holds, and traps when a restore leaves a parameter or the processing state outside what
// the processor can work with. The sanitizers catch the rest: reads past the data, stack
// exhaustion, undefined behaviour, leaks.
//
// Run with -write_seeds=DIR instead of a corpus to write the seed blobs into DIR.

#include "common/ProcessorTestAccess.h"
#include "processor/StateBlobText.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
    /**
        Parses each text on a thread whose stack holds about twice the deepest nesting that
        the guard accepts (in this sanitized build), so that a text whose depth the guard
        misjudges overflows it; on the fuzzing thread's 8 MB it would pass unnoticed.
    */
    class SmallStackParser  : private juce::Thread
    {
    public:
        SmallStackParser() : juce::Thread ("small-stack parse", 512 * 1024)    { startThread(); }

        ~SmallStackParser() override
        {
            signalThreadShouldExit();
            request.signal();
            stopThread (-1);
        }

        void parse (std::string_view text)
        {
            pending = juce::String::fromUTF8 (text.data(), (int) text.size());
            request.signal();
            done.wait();
        }

    private:
        void run() override
        {
            for (;;)
            {
                request.wait();

                if (threadShouldExit())
                    return;

                juce::parseXML (pending);
                done.signal();
            }
        }

        juce::String pending;
        juce::WaitableEvent request, done;
    };

    /** JUCE, then the processor under test and the parsing thread; destroyed in reverse. */
    struct FuzzState
    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        SorvelAudioProcessor processor;
        SmallStackParser smallStackParser;
    };

    FuzzState* state = nullptr;

    void shutDown()
    {
        delete state;
        state = nullptr;
    }

    void require (bool condition)
    {
        if (! condition)
            __builtin_trap();
    }

    juce::MemoryBlock blobWithText (const std::string& text, juce::uint32 lengthField)
    {
        juce::MemoryBlock blob;
        juce::MemoryOutputStream out (blob, false);
        out.write ("VC2!", 4);
        out.writeInt ((int) lengthField);
        out.write (text.data(), text.size());
        out.writeByte (0);
        out.flush();
        return blob;
    }

    juce::MemoryBlock blobWithText (const std::string& text)
    {
        return blobWithText (text, (juce::uint32) text.size());
    }

    juce::MemoryBlock blobWithElement (const std::string& element)
    {
        return blobWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> " + element);
    }

    std::string repeated (const std::string& s, int times)
    {
        std::string result;

        for (int i = 0; i < times; ++i)
            result += s;

        return result;
    }

    juce::MemoryBlock savedWith (std::initializer_list<float> values)
    {
        SorvelAudioProcessor p;
        auto value = values.begin();

        for (auto* param : p.getParameterList())
            param->setValueNotifyingHost (*value++);

        juce::MemoryBlock blob;
        p.getStateInformation (blob);
        return blob;
    }

    /** The seeds: blobs the processor writes, and the odd ones a project file may hold. */
    void writeSeeds (const juce::File& dir)
    {
        dir.createDirectory();

        auto withLength = [] (juce::MemoryBlock blob, juce::uint32 length)
        {
            for (int i = 0; i < 4; ++i)
                blob[4 + i] = (char) ((length >> (8 * i)) & 0xff);
            return blob;
        };

        juce::XmlElement foreign ("PRESET");
        foreign.setAttribute ("gain", 0.5);
        foreign.setAttribute ("drywet", 1.0);
        foreign.setAttribute ("texture", 0.25);
        foreign.createNewChildElement ("child")->setAttribute ("output", 0.75);
        foreign.addTextElement ("notes & more");
        juce::MemoryBlock foreignBlob;
        juce::AudioProcessor::copyXmlToBinary (foreign, foreignBlob);

        const std::pair<const char*, juce::MemoryBlock> seeds[] = {
            { "default", savedWith ({ 0.33333334f, 0.0f, 0.5f, 0.5f, 0.0f }) },
            { "values", savedWith ({ 0.123f, 0.77f, 0.01f, 0.999f, 1.0f }) },
            { "foreign-tag", foreignBlob },
            { "drywet-only", blobWithElement (R"(<RYXSAT drywet="0.25"/>)") },
            { "odd-values", blobWithElement (R"(<RYXSAT gain="1.7" texture="-3" drywet="nan" output="1e999" automakeup=" inf"/>)") },
            { "overlong-exponent", blobWithElement (R"(<RYXSAT gain="1e99999999999" texture="0e-99999999999"/>)") },
            { "length-beyond-data", withLength (savedWith ({ 0.25f, 0.5f, 0.75f, 1.0f, 1.0f }), 0x7fffffff) },
            { "truncated-utf8", blobWithText ("<RYXSAT gain=\"\xf1") },
            { "open-reference", blobWithElement ("<RYXSAT gain=\"1.0\">&#x3") },
            { "entity-as-elements", blobWithElement ("<RYXSAT gain=\"1.0\">&<c>&#x;</RYXSAT>") },
            { "overlong-utf8", blobWithElement ("<RYXSAT gain=\"1.0\">\xc0\xbc?pi?>text</RYXSAT>") },
            { "entity", blobWithText ("<!DOCTYPE x [<!ENTITY a \"&&a;\">]><x gain=\"&a;\">&a;</x>") },
            { "instruction-in-element", blobWithElement ("<RYXSAT gain=\"1.0\"><?pi?>text</RYXSAT>") },
            { "flat-children", blobWithElement ("<RYXSAT gain=\"0.5\" output=\"0.25\">" + repeated ("<c/>", 1000) + "</RYXSAT>") },
            { "space-before-declaration", blobWithText (" \r\n\t<?xml version=\"1.0\" encoding=\"UTF-8\"?> <RYXSAT gain=\"0.5\"/>") },
            { "instruction-in-comment", blobWithElement ("<!-- <?pi?> --><RYXSAT gain=\"0.5\"><!--<?--><![CDATA[<?]]></RYXSAT>") },
            { "instruction-before-child", blobWithElement ("<?pi?><RYXSAT gain=\"0.5\"><?pi?><c/></RYXSAT>") },
            { "name-outside-ascii", blobWithElement ("<RYXSAT gain=\"0.5\"><\xc3\xa9l\xc3\xa9ment v=\"1\"/><c/></RYXSAT>") },
            { "nested-to-the-limit", blobWithElement ("<RYXSAT gain=\"0.5\">" + repeated ("<c>", 127) + repeated ("</c>", 127) + "</RYXSAT>") },
        };

        for (const auto& [name, blob] : seeds)
            dir.getChildFile (juce::String (name) + ".blob").replaceWithData (blob.getData(), blob.getSize());
    }
}

extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv)
{
    // The fuzzing thread is JUCE's message thread, as it is for a host that restores there.
    juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };
    state = new FuzzState();

    // JUCE's list of objects to delete at shutdown is a static made when the processor
    // starts its first timer; the teardown must run before that static is destroyed, so
    // it is registered after it. Every byte is then freed before the leak check at exit.
    std::atexit (shutDown);

    for (int i = 1; i < *argc; ++i)
    {
        const juce::String arg ((*argv)[i]);

        if (arg.startsWith ("-write_seeds="))
        {
            writeSeeds (juce::File::getCurrentWorkingDirectory().getChildFile (arg.fromFirstOccurrenceOf ("=", false, false)));
            std::exit (0);
        }
    }

    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > (std::size_t) std::numeric_limits<int>::max())
        return 0;

    auto& processor = state->processor;
    processor.setStateInformation (data, (int) size);

    if (const auto text = xmlTextOf (data, (int) size); ! text.empty() && isSafeToParse (text))
        state->smallStackParser.parse (text);

    for (auto* param : processor.getParameterList())
    {
        const auto value = param->getValue();
        require (value >= 0.0f && value <= 1.0f); // false for NaN too
    }

    // What the callbacks handed over must be usable by the signal path.
    SorvelAudioProcessorTestAccess access (processor);
    access.collectParameterChanges();
    require (std::isfinite (access.texture()));
    require (std::isfinite (access.drywetSmoothed().getTargetValue()));
    require (std::isfinite (access.inputGain().getTargetValue()));
    require (std::isfinite (access.outputGain().getTargetValue()));
    return 0;
}
