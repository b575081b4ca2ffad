/*
 * Checks how the processor saves its five parameters as a binary blob of XML and restores them
 * from one. The helpers build blobs byte by byte, and a test hands them to setStateInformation
 * through the fixture's restore() and then compares the normalised values, the listener calls and
 * the peak reset requests. A blob has one of two outcomes: it is refused and nothing moves, or it
 * is accepted and all five parameters are set, with zero for what it lacks. The text check that
 * decides on refusal before parsing is also tested directly. Listener calls come during a restore,
 * while smoothing targets and peak levels follow only once access.collectParameterChanges() has
 * run.
 */
#include <gtest/gtest.h>

#include "common/ProcessorTestAccess.h"
#include "processor/StateBlobText.h"

#include <array>
#include <cmath>

namespace
{
    using Values = std::array<float, 5>;

    // How deep a blob's elements may nest before it is refused (see StateBlobText.cpp).
    constexpr int maxNestingDepth = 128;

    // 38 characters long. With the space that blobWithElement puts behind it, the element starts
    // 39 characters into the text, and offsets such as 8 + 39 further down rely on that.
    const char* const declaration = R"(<?xml version="1.0" encoding="UTF-8"?>)";

    // The string takes its length from the block, so zero bytes in the length field and at the end
    // survive.
    std::string bytesOf (const juce::MemoryBlock& block)
    {
        return { block.begin(), block.end() };
    }

    // Appends the low byte first whatever the machine's own byte order: 0x01020304 becomes 04 03
    // 02 01.
    void putLittleEndian (std::string& s, juce::uint32 v)
    {
        for (int shift = 0; shift < 32; shift += 8)
            s += (char) ((v >> shift) & 0xff);
    }

    /** "VC2!", a length field, the text and a zero byte: the layout copyXmlToBinary writes. */
    std::string blobWithText (const std::string& text)
    {
        // The length field counts the text without the closing zero byte, so a whole blob is
        // text.size() + 9 bytes long.
        std::string blob ("VC2!");
        putLittleEndian (blob, (juce::uint32) text.size());
        return blob + text + '\0';
    }

    // Goes through JUCE's own writer, as a counterpart to the blobs put together by hand.
    std::string blobOf (const juce::XmlElement& xml)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (xml, block);
        return bytesOf (block);
    }

    // The inner parentheses make a std::string first; without them two character pointers would be
    // added, which does not compile.
    std::string blobWithElement (const std::string& element)
    {
        return blobWithText (declaration + (" " + element));
    }

    // Works on its own copy, so the caller's blob stays as it was. The blob must have at least 8
    // bytes, because bytes 4 to 7 are overwritten: 0x7fffffff is stored as ff ff ff 7f.
    std::string withLengthField (std::string blob, juce::uint32 length)
    {
        for (int i = 0; i < 4; ++i)
            blob[(size_t) (4 + i)] = (char) ((length >> (8 * i)) & 0xff);

        return blob;
    }

    // Reserving the full length up front avoids repeated regrowth in the cases with 200 000
    // repeats.
    std::string repeated (const std::string& s, int times)
    {
        std::string result;
        result.reserve (s.size() * (size_t) times);

        for (int i = 0; i < times; ++i)
            result += s;

        return result;
    }

    // The tag is left open so that callers can finish it with ">" and content or with "/>".
    const char* const allAtOne = R"(<RYXSAT gain="1.0" texture="1.0" drywet="1.0" output="1.0" automakeup="1.0")";

    /** The element with the five attributes at 1, holding `content`. */
    std::string blobHolding (const std::string& content)
    {
        // Empty content gives an element with a separate closing tag, which is still a complete
        // blob.
        return blobWithElement (allAtOne + (">" + content) + "</RYXSAT>");
    }

    /** An element that carries the five attributes and holds `depth` nested children. */
    std::string blobNestedTo (int depth)
    {
        // The outer element is a level too, so depth children make depth + 1 levels: 127 children
        // reach exactly 128, and 128 children are one level too many.
        return blobHolding (repeated ("<c>", depth) + repeated ("</c>", depth));
    }

    /** Records what the processor's listeners are told, in order. */
    struct Recorder : juce::AudioProcessorListener
    {
        // The value arrives normalised, as it was passed to setValueNotifyingHost.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            order.push_back (index);
            told.push_back (value);
        }

        // Pure virtual in the base class, so it needs a body even though these tests do not look
        // at it.
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        // Both vectors grow by one entry per call, so told[i] belongs to the parameter in
        // order[i].
        std::vector<int> order;
        std::vector<float> told;
    };

    // GoogleTest builds a new fixture for each test, so each one starts from a processor with
    // default values. The access member refers to the processor and therefore has to be declared
    // after it.
    struct StateTest : ::testing::Test
    {
        SorvelAudioProcessor processor;
        SorvelAudioProcessorTestAccess access { processor };

        juce::RangedAudioParameter& param (int index) { return *processor.getParameterList()[(size_t) index]; }

        // Normalised values in list order, which is gain, texture, drywet, output, automakeup. The
        // expected arrays in the tests below use the same order.
        Values values()
        {
            Values v {};

            for (int i = 0; i < 5; ++i)
                v[(size_t) i] = param (i).getValue();

            return v;
        }

        // Uses the notifying setter, so listeners and peak reset requests react here too. Tests
        // that count either take their starting point after this call.
        void setValues (const Values& v)
        {
            for (int i = 0; i < 5; ++i)
                param (i).setValueNotifyingHost (v[(size_t) i]);
        }

        // Passes pointer and size, so zero bytes inside the blob do not end it early.
        void restore (const std::string& blob)
        {
            processor.setStateInformation (blob.data(), (int) blob.size());
        }

        std::string save()
        {
            juce::MemoryBlock block;
            processor.getStateInformation (block);
            return bytesOf (block);
        }
    };
}

TEST_F (StateTest, DefaultBlobByteForByte)
{
    // The gain default is the float nearest to one third. Widened to double it prints as
    // 0.3333333432674408, and these digits are part of the expected bytes.
    const std::string text = std::string (declaration)
        + R"( <RYXSAT gain="0.3333333432674408" texture="0.0" drywet="0.5" output="0.5" automakeup="0.0"/>)";
    std::string expected ("\x56\x43\x32\x21");
    putLittleEndian (expected, (juce::uint32) text.size());
    expected += text + '\0';

    // Whatever the block held before is replaced.
    juce::MemoryBlock block (1000, true);
    processor.getStateInformation (block);
    const auto blob = bytesOf (block);

    EXPECT_EQ (blob, expected);
    // Stops the test here if the blob is too short, since the next line reads four bytes from
    // offset 4 and an unsigned size minus 9 would wrap.
    ASSERT_GT (blob.size(), 9u);
    // The 9 bytes left out are four of magic, four of length and the closing zero.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (blob.data() + 4), blob.size() - 9);
}

TEST_F (StateTest, RoundTripRestoresEveryValueToFloatPrecision)
{
    // Covers both ends of the range, fractions without an exact binary form and a value as small
    // as 1e-7.
    const Values cases[] = {
        { 0.123f, 0.77f, 0.01f, 0.999f, 1.0f },
        { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f },
        { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
        { 0.70710677f, 0.33333334f, 0.1f, 1.0e-7f, 0.49f },
    };

    for (const auto& saved : cases)
    {
        setValues (saved);
        const auto blob = save();

        // A new processor still holds its defaults, so matching values can only have come from the
        // blob.
        SorvelAudioProcessor fresh;
        fresh.setStateInformation (blob.data(), (int) blob.size());

        // Compares with what the source parameter reports and not with the number it was given, so
        // any adjustment made on setting does not count as a loss. EXPECT_FLOAT_EQ allows four
        // units in the last place. The message skips the 8 header bytes and shows only the XML.
        for (int i = 0; i < 5; ++i)
            EXPECT_FLOAT_EQ (fresh.getParameterList()[(size_t) i]->getValue(), param (i).getValue())
                << "parameter " << i << " of " << blob.substr (8);
    }
}

TEST_F (StateTest, BlobsThatChangeNothing)
{
    // A real blob of the default state. The damaged variants derive from it, so each differs from
    // an accepted blob in one respect.
    const auto own = save();
    auto otherMagic = own;
    otherMagic[0] = 'W';

    // A complete header that promises one byte of text, with nothing behind it.
    std::string eightBytes ("VC2!");
    putLittleEndian (eightBytes, 1);

    // The two cuts land at known places. Keeping 8 + 60 bytes leaves 21 characters of the element
    // and ends inside the gain value; a length of 50 leaves 11 and ends inside the word gain. The
    // case with the top bit set keeps the true length in the lower 31 bits, so that bit alone must
    // cause the refusal.
    const std::pair<const char*, std::string> cases[] = {
        { "empty", {} },
        { "exactly 8 bytes", eightBytes },
        { "another magic", otherMagic },
        { "length 0", withLengthField (own, 0) },
        { "length with its top bit set", withLengthField (own, 0x80000000u | (juce::uint32) (own.size() - 9)) },
        { "length 0xffffffff", withLengthField (own, 0xffffffffu) },
        { "truncated XML", own.substr (0, 8 + 60) },
        { "length cutting the XML short", withLengthField (own, 50) },
        { "not XML", blobWithText (R"({ "gain": 1.0 })") },
        { "no element", blobWithText (declaration) },
        { "unclosed element", blobWithElement (R"(<RYXSAT gain="1.0" texture="1.0">)") },
        // Refused before parsing: JUCE's parser would misbehave on these.
        { "invalid UTF-8", blobWithElement ("<RYXSAT gain=\"\xc3\"1.0\" texture=\"1.0\"/>") },
        { "overlong UTF-8", blobWithElement ("<RYXSAT gain=\"1.0\" texture=\"\xc0\xbc\"/>") },
        { "unknown entity", blobWithElement (R"(<RYXSAT gain="1.0" texture="1.0">&unknown;</RYXSAT>)") },
        { "self-expanding entity", blobWithText ("<!DOCTYPE x [<!ENTITY a \"&&a;\">]><x gain=\"&a;\">&a;</x>") },
        { "harmless document type", blobWithText (R"(<!DOCTYPE RYXSAT><RYXSAT gain="1.0" texture="1.0"/>)") },
        { "instruction inside the element", blobWithElement (R"(<RYXSAT gain="1.0"><?pi?>text</RYXSAT>)") },
        { "200 000 nested elements", blobNestedTo (200000) },
        { "one level too deep", blobNestedTo (maxNestingDepth) },
        // Nesting that a count of tags would miss: the parser opens every <c> here.
        { "'/>' inside attribute values", blobHolding (repeated (R"(<c v="/>">)", 200000)) },
        { "'/>' as text", blobHolding (repeated ("<c>/>", 200000)) },
        { "'</' inside comments", blobHolding (repeated ("<c><!--</c>-->", 200000)) },
        { "a gap before each name", blobHolding (repeated ("< c>", 200000)) },
    };

    // None of these is 0, so a blob wrongly accepted with attributes missing would show up as
    // zeros.
    setValues ({ 0.9f, 0.8f, 0.7f, 0.6f, 1.0f });
    const auto before = values();

    for (const auto& [name, blob] : cases)
    {
        // Read again for each case, so that a failure in one does not carry over into the next.
        const auto resets = access.peakResetRequests();
        restore (blob);

        EXPECT_EQ (values(), before) << name;
        // Catches a restore that writes the old values back, which comparing the values alone
        // would miss.
        EXPECT_EQ (access.peakResetRequests(), resets) << name << ": no callback may run";
    }
}

TEST_F (StateTest, FormsThatJucesParserReadsSafelyRestore)
{
    // In the white space case substr (8 + 39) drops the header, the declaration and its space,
    // leaving the bare element to go behind a new prefix. The zero byte it brings along stays at
    // the end of the text.
    const std::pair<const char*, std::string> cases[] = {
        { "10 000 flat children", blobHolding (repeated ("<c/>", 10000)) },
        { "white space before the declaration", blobWithText (" \r\n\t" + (declaration + (" " + blobHolding ({}).substr (8 + 39)))) },
        { "an instruction inside a comment", blobWithText (declaration + ("<!-- <?pi?> -->" + (allAtOne + ("><!--<?-->"
                                                                                                    + std::string ("</RYXSAT>"))))) },
        { "instructions before the element", blobWithText (declaration + ("<?pi one?>\n<?pi two?>" + (allAtOne + std::string ("/>")))) },
        { "an instruction before a child", blobHolding ("<?pi?><c/>") },
        { "the deepest accepted nesting", blobNestedTo (maxNestingDepth - 1) },
    };

    for (const auto& [name, blob] : cases)
    {
        // Each parameter starts away from 1, so reaching 1 proves that the blob was read.
        setValues ({ 0.5f, 0.5f, 0.5f, 0.5f, 0.0f });
        restore (blob);
        EXPECT_EQ (values(), (Values { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f })) << name;
    }
}

TEST (StateBlobText, RefusesOnlyWhatMakesTheParserLoopOrNestTooDeep)
{
    // The texts go straight to isSafeToParse without a blob header; safe is the answer expected.
    struct Row { const char* name; std::string text; bool safe; };
    // The rows with maxNestingDepth + 1 repeats open 129 levels and never close them. The row with
    // 10 000 pairs has far more tags but never goes deeper than two levels, which shows that depth
    // and not the number of tags decides. In the row with a name outside ASCII, the outer element
    // and 128 children again make 129.
    const Row rows[] = {
        { "instruction, then an element",           "<a><?p?><b/></a>", true },
        { "instruction, then the end of the element", "<a>x<?p?></a>", true },
        { "instruction in a comment",               "<a><!--<?p?>x--></a>", true },
        { "instruction in character data",          "<a><![CDATA[<?p?>x]]></a>", true },
        { "instruction in an attribute value",      "<a v=\"<?p?>x\"/>", true },
        { "instruction inside a tag",               "<a <?p?> v=\"1\"/>", true },
        { "text behind the element",                "<a/><?p?>x", true },
        { "names outside ASCII in text only",       "<a>\xc3\xa9t\xc3\xa9 <?p?><b/></a>", true },
        // The parser skips the instruction, finds text, goes back, and meets the instruction again.
        { "instruction, then text",                 "<a><?p?>x</a>", false },
        { "instruction, white space, comment, text", "<a><?p?> <!--c--> x</a>", false },
        { "text, instruction, text",                "<a>x<?p?>y</a>", false },
        { "instruction, then a reference",          "<a><?p?>&amp;</a>", false },
        { "instruction, then a space by locale",    "<a><?p?>\xe3\x80\x80<b/></a>", false },
        // Nesting past the limit that a count of tags would miss: the parser opens every <c>.
        { "'/>' inside attribute values",           repeated (R"(<c v="/>">)", maxNestingDepth + 1), false },
        { "'/>' as text",                           repeated ("<c>/>", maxNestingDepth + 1), false },
        { "'</' inside comments",                   repeated ("<c><!--</c>-->", maxNestingDepth + 1), false },
        { "'</' inside character data",             repeated ("<c><![CDATA[</c>]]>", maxNestingDepth + 1), false },
        { "a gap before each name",                 repeated ("< c>", maxNestingDepth + 1), false },
        { "side by side past the limit",            "<a>" + repeated ("<c v=\"/>\"/><c>/></c>", 10000) + "</a>", true },
        // Where the locale decides whether a tag goes on, the rest is bounded however it reads.
        { "name outside ASCII",                     "<\xc3\xa9l\xc3\xa9ment v=\"1\"><c/></\xc3\xa9l\xc3\xa9ment>", true },
        { "white space by locale inside a tag",     "<a\xc2\xa0v=\"1\"/>", true },
        { "name outside ASCII, then deep nesting",  "<a\xc3\xa9>" + repeated ("<c>", maxNestingDepth), false },
        { "name outside ASCII, then an instruction", "<a><b\xc3\xa9/><?p?>x</a>", false },
    };

    for (const auto& row : rows)
        EXPECT_EQ (isSafeToParse (row.text), row.safe) << row.name;
}

TEST_F (StateTest, LengthFieldBeyondTheDataReadsOnlyTheBytesPresent)
{
    // Saved first and then overwritten with zeros, so the values checked at the end must come from
    // the blob.
    setValues ({ 0.25f, 0.5f, 0.75f, 1.0f, 1.0f });
    const auto own = save();
    setValues ({ 0.0f, 0.0f, 0.0f, 0.0f, 0.0f });

    // The largest length that is still positive as a signed 32-bit number. Unlike the lengths with
    // the top bit set, it is cut down to the bytes present and not refused.
    restore (withLengthField (own, 0x7fffffff));

    EXPECT_EQ (values(), (Values { 0.25f, 0.5f, 0.75f, 1.0f, 1.0f }));
}

TEST_F (StateTest, AnyTagIsRestoredLikeTheOwn)
{
    // The tag name plays no part. The unknown attribute, the text and the child are ignored; the
    // child's gain of 0 would otherwise replace the 0.5 of the outer element. All values are exact
    // in binary, so they can be compared for equality.
    juce::XmlElement xml ("SOMETHING_ELSE");
    xml.setAttribute ("gain", 0.5);
    xml.setAttribute ("texture", 0.25);
    xml.setAttribute ("drywet", 1.0);
    xml.setAttribute ("output", 0.75);
    xml.setAttribute ("automakeup", 1.0);
    xml.setAttribute ("unknown", 0.125);
    xml.createNewChildElement ("child")->setAttribute ("gain", 0.0);
    xml.addTextElement ("text");

    restore (blobOf (xml));

    EXPECT_EQ (values(), (Values { 0.5f, 0.25f, 1.0f, 0.75f, 1.0f }));
}

TEST_F (StateTest, MissingAttributesSetNormalisedZero)
{
    // A missing attribute neither keeps the old value nor brings back the default: gain ends at 0,
    // not at 0.9 or one third.
    setValues ({ 0.9f, 0.8f, 0.7f, 0.6f, 1.0f });
    restore (blobWithElement (R"(<RYXSAT drywet="0.25"/>)"));
    EXPECT_EQ (values(), (Values { 0.0f, 0.0f, 0.25f, 0.0f, 0.0f }));

    setValues ({ 0.9f, 0.8f, 0.7f, 0.6f, 1.0f });
    restore (blobWithElement (R"(<OTHER/>)"));
    EXPECT_EQ (values(), (Values { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f }));
}

TEST_F (StateTest, AttributeNamesMatchExactly)
{
    // Gain and DRYWET differ in case only. They count as unknown names, so the two parameters they
    // resemble are treated as missing and go to 0.
    setValues ({ 0.9f, 0.8f, 0.7f, 0.6f, 1.0f });
    restore (blobWithElement (R"(<RYXSAT Gain="1.0" texture="0.5" DRYWET="1.0" output="0.5" automakeup="1.0"/>)"));

    EXPECT_EQ (values(), (Values { 0.0f, 0.5f, 0.0f, 0.5f, 1.0f }));
}

TEST_F (StateTest, ValuesOutsideTheRangeAreLimited)
{
    // The limits apply to the normalised value, so 1.7 ends at 1 and -3 at 0 for all five
    // parameters.
    restore (blobWithElement (R"(<RYXSAT gain="1.7" texture="1.7" drywet="1.7" output="1.7" automakeup="1.7"/>)"));
    EXPECT_EQ (values(), (Values { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f }));

    restore (blobWithElement (R"(<RYXSAT gain="-3" texture="-3" drywet="-3" output="-3" automakeup="-3"/>)"));
    EXPECT_EQ (values(), (Values { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f }));
}

TEST_F (StateTest, AttributeTextsAndTheValueTheyGive)
{
    // JUCE reads "nan" and "inf" as non-finite numbers; those count as texts without a number.
    // Numbers outside 0..1 go to the nearer end, also those beyond double's range, whatever
    // the length of their exponent.
    const std::pair<const char*, float> cases[] = {
        { "0.25", 0.25f },         { " 0.75 %", 0.75f },     { "abc", 0.0f },
        { "", 0.0f },              { "nan", 0.0f },          { "-NaN", 0.0f },
        { "inf", 0.0f },           { "-inf", 0.0f },         { "Infinity", 0.0f },
        { "1e309", 1.0f },         { "1e999", 1.0f },        { "-1e999", 0.0f },
        { "1e300", 1.0f },         { "-1e300", 0.0f },       { "1e39", 1.0f },
        { "1e9999999999", 1.0f },  { "-1e9999999999", 0.0f }, { "1e-9999999999", 0.0f },
        { "0e9999999999", 0.0f },  { "2.5e-000000000001", 0.25f },
    };

    for (const auto& [text, expected] : cases)
    {
        // 0.6 is not among the expected results, so a text that changed nothing would fail.
        param (2).setValueNotifyingHost (0.6f);
        // Takes in the 0.6 before the restore, so the target checked below has to move because of
        // the blob.
        access.collectParameterChanges();

        Recorder recorder;
        processor.addListener (&recorder);
        // Only drywet is given, yet the other four are set to 0 and reported as well, which is why
        // five calls are expected.
        restore (blobWithElement ("<RYXSAT drywet=\"" + std::string (text) + "\"/>"));
        processor.removeListener (&recorder);
        // The smoother gets its new target here and not during the restore.
        access.collectParameterChanges();

        EXPECT_EQ (param (2).getValue(), expected) << '"' << text << '"';
        EXPECT_EQ (access.drywetSmoothed().getTargetValue(), expected) << '"' << text << '"';

        // Nor may the host, told through the same notification, ever see a non-finite value.
        ASSERT_EQ (recorder.told.size(), 5u);
        // Index 2 is drywet, because the calls arrive in list order.
        EXPECT_TRUE (std::isfinite (recorder.told[2])) << '"' << text << '"';
    }
}

TEST_F (StateTest, EveryRestoreTellsEveryListenerInListOrderAndResetsThePeakLevels)
{
    // Saved from the state the processor is already in, so the first pass checks that equal values
    // are reported too.
    const auto unchanged = save();
    const auto changed = blobWithElement (R"(<RYXSAT gain="0.5" texture="0.5" drywet="0.5" output="0.25" automakeup="1.0"/>)");

    for (const auto* blob : { &unchanged, &changed })
    {
        Recorder recorder;
        processor.addListener (&recorder);

        // Uses up reset requests still pending, which would otherwise wipe the two levels set
        // next.
        access.collectParameterChanges();
        access.inputPeakDb() = -3.0f;
        access.outputPeakDb() = -6.0f;
        const auto resets = access.peakResetRequests();

        restore (*blob);
        processor.removeListener (&recorder);

        EXPECT_EQ (recorder.order, (std::vector<int> { 0, 1, 2, 3, 4 }));
        // One request per parameter. The counter is unsigned, so the difference stays right even
        // if it wraps.
        EXPECT_EQ (access.peakResetRequests() - resets, 5u);

        // The restore only requests the reset; the levels fall to -100 when the changes are
        // collected.
        access.collectParameterChanges();
        EXPECT_EQ (access.inputPeakDb(), -100.0f);
        EXPECT_EQ (access.outputPeakDb(), -100.0f);
    }
}

TEST_F (StateTest, DeepestAcceptedNestingRestoresOnASmallStack)
{
    struct Restorer : juce::Thread
    {
        // The thread owns its copy of the blob, while the processor is borrowed and must outlive
        // the thread.
        Restorer (SorvelAudioProcessor& p, std::string b, size_t stackBytes)
            : juce::Thread ("restore", stackBytes), processor (p), blob (std::move (b)) {}

        void run() override { processor.setStateInformation (blob.data(), (int) blob.size()); }

        SorvelAudioProcessor& processor;
        std::string blob;
    };

   #if defined (__has_feature)
    #if __has_feature (address_sanitizer)
     const size_t stackBytes = 1024 * 1024; // sanitizer frames are several times larger
    #else
     const size_t stackBytes = 256 * 1024;
    #endif
   #else
    // Compilers without __has_feature end up here. The check for it is nested because such a
    // preprocessor could not parse the call in the same condition.
    const size_t stackBytes = 256 * 1024;
   #endif

    // The element is the first level; its children take the rest.
    Restorer restorer (processor, blobNestedTo (maxNestingDepth - 1), stackBytes);
    restorer.startThread();
    // Waits up to ten seconds. The values are read only after the thread has ended, so the two
    // threads never use the processor at once.
    ASSERT_TRUE (restorer.waitForThreadToExit (10000));

    EXPECT_EQ (values(), (Values { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f }));
}
