#include "SorvelAudioProcessor.h"

#include <cmath>
#include <limits>
#include <string_view>

namespace
{
    constexpr juce::uint32 xmlBlobMagic = 0x21324356; // "VC2!", as copyXmlToBinary writes it

    // JUCE's XML parser recurses once for every element it opens, a few hundred bytes of
    // stack each (about 2 KB under AddressSanitizer). Our own blob opens two ('<?xml' and
    // the element); this many still fits a small host thread with room to spare.
    constexpr int maxElementOpenings = 256;

    /** The bytes that getXmlFromBinary hands to the XML parser, up to the first zero byte. */
    std::string_view xmlTextOf (const void* data, int sizeInBytes)
    {
        if (sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != xmlBlobMagic)
            return {};

        const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

        if (length <= 0)
            return {};

        const std::string_view text (static_cast<const char*> (data) + 8,
                                     (size_t) juce::jmin (sizeInBytes - 8, length));
        return text.substr (0, text.find ('\0'));
    }

    /** Whether JUCE's parser can be given the text without running off its end or its stack. */
    bool isSafeToParse (std::string_view text)
    {
        // The parser steps over a truncated UTF-8 sequence and on past the end of the text.
        if (! juce::CharPointer_UTF8::isValidString (text.data(), (int) text.size()))
            return false;

        // Entities declared in a document type can expand into themselves without end.
        // A blob that JUCE writes never carries one.
        if (text.find ("<!DOCTYPE") != std::string_view::npos)
            return false;

        // Every level of recursion starts at a '<' of the text that does not begin a closing
        // tag, so counting those bounds the depth, however the elements nest.
        int openings = 0;

        for (size_t i = 0; i < text.size(); ++i)
            if (text[i] == '<' && (i + 1 == text.size() || text[i + 1] != '/'))
                ++openings;

        return openings <= maxElementOpenings;
    }

    /** Whether JUCE's number reader would overflow its int on the text's exponent. */
    bool hasOverlongExponent (const juce::String& text)
    {
        // The same prefix that juce::String::getDoubleValue reads: sign, digits, one point.
        auto p = text.getCharPointer().findEndOfWhitespace();

        if (*p == '-' || *p == '+')
            ++p;

        for (bool pointSeen = false;; ++p)
        {
            if (p.isDigit())
                continue;

            if (*p == '.' && ! pointSeen)
            {
                pointSeen = true;
                continue;
            }

            break;
        }

        if (*p != 'e' && *p != 'E')
            return false;

        ++p;

        if (*p == '-' || *p == '+')
            ++p;

        while (*p == '0')
            ++p;

        int exponentDigits = 0;

        for (; p.isDigit() && exponentDigits < 10; ++p)
            ++exponentDigits;

        return exponentDigits >= 10;
    }

    /** The attribute's number as a normalised value to set; 0 when it is missing or not a finite number. */
    float readNormalisedValue (const juce::XmlElement& xml, const juce::String& name)
    {
        // An exponent of ten digits or more is far beyond double's range either way.
        if (hasOverlongExponent (xml.getStringAttribute (name)))
            return 0.0f;

        const auto value = xml.getDoubleAttribute (name);

        // JUCE reads "nan", "inf" and "1e999" as non-finite; a parameter must never hold one.
        if (! std::isfinite (value))
            return 0.0f;

        // Beyond float's range narrowing would give infinity; the parameter limits it to 0..1.
        constexpr auto floatMax = (double) std::numeric_limits<float>::max();
        return (float) juce::jlimit (-floatMax, floatMax, value);
    }
}

void SorvelAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::XmlElement xml ("RYXSAT");

    for (auto* param : params)
        xml.setAttribute (param->paramID, (double) param->getValue());

    copyXmlToBinary (xml, destData);
}

void SorvelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto text = xmlTextOf (data, sizeInBytes);

    if (text.empty() || ! isSafeToParse (text))
        return;

    const auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr)
        return;

    // Every parameter is set, changed or not, so that every listener hears of the restore.
    for (auto* param : params)
        param->setValueNotifyingHost (readNormalisedValue (*xml, param->paramID));
}
