#include "StateBlobText.h"
#include "XmlParserWalk.h"

namespace
{
    constexpr juce::uint32 xmlBlobMagic = 0x21324356; // "VC2!", as copyXmlToBinary writes it

    /** Whether the text is strict UTF-8: no truncated, overlong, surrogate or out-of-range sequence. */
    bool isStrictUtf8 (std::string_view text)
    {
        for (size_t i = 0; i < text.size();)
        {
            const auto lead = (juce::uint8) text[i];

            if (lead < 0x80)
            {
                ++i;
                continue;
            }

            // The continuation bytes that may follow the lead, and the range of the first of them.
            size_t extra = 0;
            juce::uint8 low = 0x80, high = 0xbf;

            if      (lead >= 0xc2 && lead <= 0xdf)  extra = 1;
            else if (lead == 0xe0)                  { extra = 2; low = 0xa0; }
            else if (lead == 0xed)                  { extra = 2; high = 0x9f; }
            else if (lead >= 0xe1 && lead <= 0xef)  extra = 2;
            else if (lead == 0xf0)                  { extra = 3; low = 0x90; }
            else if (lead >= 0xf1 && lead <= 0xf3)  extra = 3;
            else if (lead == 0xf4)                  { extra = 3; high = 0x8f; }
            else                                    return false;

            if (text.size() - i <= extra)
                return false;

            const auto first = (juce::uint8) text[i + 1];

            if (first < low || first > high)
                return false;

            for (size_t k = 2; k <= extra; ++k)
                if (((juce::uint8) text[i + k] & 0xc0) != 0x80)
                    return false;

            i += extra + 1;
        }

        return true;
    }

    bool startsWithIgnoringCase (std::string_view text, std::string_view prefix)
    {
        if (text.size() < prefix.size())
            return false;

        for (size_t i = 0; i < prefix.size(); ++i)
            if (juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) (juce::uint8) text[i]) != (juce::juce_wchar) prefix[i])
                return false;

        return true;
    }

    /** Whether every '&' begins a predefined entity or a character number closed by ';'. */
    bool referencesAreWellFormed (std::string_view text)
    {
        auto isDigit = [] (char c) { return c >= '0' && c <= '9'; };
        auto isHexDigit = [] (char c) { return juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (juce::uint8) c) >= 0; };

        for (auto amp = text.find ('&'); amp != std::string_view::npos; amp = text.find ('&', amp + 1))
        {
            const auto rest = text.substr (amp + 1);

            if (startsWithIgnoringCase (rest, "amp;") || startsWithIgnoringCase (rest, "lt;") || startsWithIgnoringCase (rest, "gt;")
                 || startsWithIgnoringCase (rest, "quot;") || startsWithIgnoringCase (rest, "apos;"))
                continue;

            if (rest.empty() || rest[0] != '#')
                return false;

            const bool hex = rest.size() > 1 && (rest[1] == 'x' || rest[1] == 'X');
            const size_t digitsStart = hex ? 2 : 1;
            auto end = digitsStart;

            while (end < rest.size() && (hex ? isHexDigit (rest[end]) : isDigit (rest[end])))
                ++end;

            if (end == digitsStart || end == rest.size() || rest[end] != ';')
                return false;
        }

        return true;
    }
}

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

bool isSafeToParse (std::string_view text)
{
    // Checked first, so that every character below is the one byte that the parser sees:
    // a truncated sequence makes the parser step past the end of the text, and an overlong
    // one would hide a '<' or a '&' from the checks that follow.
    if (! isStrictUtf8 (text))
        return false;

    // An unknown entity that begins with '<' is parsed again as elements, to its ';', and a
    // character number that meets the end of what is parsed makes the parser step past it.
    if (! referencesAreWellFormed (text))
        return false;

    // Entities declared in a document type can expand into themselves without end. A blob
    // that JUCE writes has none.
    if (text.find ("<!DOCTYPE") != std::string_view::npos)
        return false;

    return XmlParserWalk (text).endsSafely();
}
