#include "StateBlobText.h"

#include <optional>

namespace
{
    constexpr juce::uint32 xmlBlobMagic = 0x21324356; // "VC2!", as copyXmlToBinary writes it

    // JUCE's XML parser recurses once for every element it opens, about 270 bytes of stack
    // each in our release build (400 in the Windows build, 850 unoptimised, 1.9 KB under
    // AddressSanitizer). This depth takes a tenth of Windows' 1 MB default stack even
    // unoptimised, and no real document nests nearly as deep.
    constexpr int maxNestingDepth = 128;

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

    /**
        Follows the text the way JUCE's XML parser (juce_XmlDocument.cpp) reads it, keeping
        only what steers the parser: where it reads, how many elements it has open (each one
        a level of recursion) and whether it has stopped. The parser reports errors but reads
        on, so an error only ends the element that it is reading. Where the host's locale
        decides whether a character outside ASCII is white space or part of a name, the walk
        takes the reading that nests or loops, or judges the rest by a bound that holds for
        every reading.
    */
    class ParserWalk
    {
    public:
        explicit ParserWalk (std::string_view textToWalk) : text (textToWalk) {}

        /** Whether the parser comes to its end without nesting too deep or looping. */
        bool endsSafely()
        {
            // The declaration, comments and instructions in front of the element are skipped
            // like white space; a document type is refused before the walk.
            if (skipSpace (true) != Space::landed || at() != '<')
                return true;

            for (auto step = openElement();; step = nextChild())
            {
                switch (step)
                {
                    case Step::unsafe:      return false;
                    case Step::finished:    return true;
                    case Step::opened:      break;

                    case Step::missing:
                        // Without a name there is no element, and the enclosing one ends too.
                        if (depth == 0)
                            return true;

                        --depth;
                        [[fallthrough]];

                    case Step::closed:
                        if (depth == 0)
                            return true;

                        break;
                }
            }
        }

    private:
        enum class Space { landed, outOfData, unclear };

        /** What reading on gave: an element opened (its children follow), one closed, a tag
            without a name, the end of all reading, or a text the parser must not get. */
        enum class Step { opened, closed, missing, finished, unsafe };

        char at (size_t offset = 0) const noexcept
        {
            return pos + offset < text.size() ? text[pos + offset] : '\0';
        }

        bool startsWith (std::string_view prefix) const noexcept
        {
            return pos <= text.size() && text.substr (pos, prefix.size()) == prefix;
        }

        /** Moves past the next `token` at or after `from`; false, and no move, without one. */
        bool skipPast (std::string_view token, size_t from) noexcept
        {
            const auto found = text.find (token, from);

            if (found == std::string_view::npos)
                return false;

            pos = found + token.size();
            return true;
        }

        /** White space in every locale. */
        static bool isSpace (char c) noexcept                { return c == ' ' || (c >= 9 && c <= 13); }

        /** White space, a name character or neither, depending on the locale. */
        static bool isUnclear (char c) noexcept              { return (juce::uint8) c >= 0x80 || (c >= 0x1c && c <= 0x1f); }

        static bool isNameChar (char c) noexcept
        {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                    || c == '_' || c == '-' || c == ':' || c == '.';
        }

        /** The parser's skipNextWhiteSpace: white space, comments and processing instructions;
            out of data at the end or at a comment or instruction that is not closed. */
        Space skipSpace (bool unclearIsSpace) noexcept
        {
            for (;;)
            {
                while (pos < text.size() && (isSpace (text[pos]) || (unclearIsSpace && isUnclear (text[pos]))))
                    ++pos;

                if (pos >= text.size())
                    return Space::outOfData;

                if (isUnclear (text[pos]))
                    return Space::unclear;

                if (startsWith ("<!--"))
                {
                    if (! skipPast ("-->", pos + 4))
                        return Space::outOfData;
                }
                else if (startsWith ("<?"))
                {
                    if (! skipPast ("?>", pos + 2))
                        return Space::outOfData;
                }
                else
                {
                    return Space::landed;
                }
            }
        }

        /** Skips a name; false when a character that may continue it follows. */
        bool skipName() noexcept
        {
            while (isNameChar (at()))
                ++pos;

            return ! isUnclear (at());
        }

        /** Skips white space inside a tag, where the locale must not decide the structure;
            what ends the walk there, if anything. */
        std::optional<Step> skipSpaceInTag() noexcept
        {
            switch (skipSpace (false))
            {
                case Space::outOfData:  return Step::finished;
                case Space::unclear:    return judgeTheRest();
                case Space::landed:     break;
            }

            return {};
        }

        /** Where the locale decides how a tag reads, the walk cannot follow the parser. The
            rest is safe when it holds no processing instruction (nothing to loop on) and
            too few element openings to nest too deep, however the parser reads it: every
            level it opens starts at a '<' of its own that does not begin a closing tag. */
        Step judgeTheRest() const noexcept
        {
            const auto rest = text.substr (juce::jmin (pos, text.size()));

            if (rest.find ("<?") != std::string_view::npos)
                return Step::unsafe;

            auto levels = depth;

            for (size_t i = 0; i < rest.size(); ++i)
                if (rest[i] == '<' && (i + 1 == rest.size() || rest[i + 1] != '/') && ++levels > maxNestingDepth)
                    return Step::unsafe;

            return Step::finished;
        }

        Step close() noexcept
        {
            --depth;
            return Step::closed;
        }

        /** The parser's readNextElement, from its '<' up to the end of the tag. */
        Step openElement() noexcept
        {
            ++pos;

            if (++depth > maxNestingDepth)
                return Step::unsafe;

            if (isUnclear (at()))
                return judgeTheRest();

            if (! isNameChar (at()))
            {
                // The parser allows a gap between the '<' and the name.
                if (const auto stop = skipSpaceInTag())
                    return *stop;

                if (! isNameChar (at()))
                {
                    --depth;
                    return Step::missing;
                }
            }

            if (! skipName())
                return judgeTheRest();

            for (;;)
            {
                if (const auto stop = skipSpaceInTag())
                    return *stop;

                if (startsWith ("/>"))
                {
                    pos += 2;
                    return close();
                }

                if (at() == '>')
                {
                    ++pos;
                    return Step::opened;
                }

                // Anything but an attribute ends the element where it stands: the parser
                // notes an error and reads on in the enclosing element.
                if (! isNameChar (at()))
                    return close();

                if (! skipName())
                    return judgeTheRest();

                if (const auto stop = skipSpaceInTag())
                    return *stop;

                if (at() != '=')
                {
                    ++pos;
                    return close();
                }

                ++pos;

                if (const auto stop = skipSpaceInTag())
                    return *stop;

                const auto quote = at();

                if (quote != '"' && quote != '\'')
                    return close();

                // Every '&' is a checked reference by now, so no entity hides the closing quote.
                if (! skipPast (std::string_view (&quote, 1), pos + 1))
                    return Step::finished;
            }
        }

        /** The parser's readChildElements for the innermost open element, up to its next
            child (opened, closed or without a name) or its own end. */
        Step nextChild() noexcept
        {
            for (;;)
            {
                const auto start = pos;
                const auto space = skipSpace (false);

                if (space == Space::outOfData)
                    return Step::finished;

                if (space == Space::landed && at() == '<')
                {
                    if (at (1) == '/')
                    {
                        // Without a '>' every open element meets this same '</' and ends.
                        if (! skipPast (">", pos))
                            return Step::finished;

                        return close();
                    }

                    if (startsWith ("<![CDATA["))
                    {
                        if (! skipPast ("]]>", pos + 9))
                            return Step::finished;

                        continue;
                    }

                    return openElement();
                }

                // Text: the parser reads it from where the white space began, up to the next
                // '<' that does not open a comment. Its skipping passes processing
                // instructions but its text reading stops at them: when that reading gets
                // nowhere, the parser comes back to the same place for ever.
                pos = start;

                if (! skipText())
                    return Step::finished;

                if (pos == start)
                    return Step::unsafe;
            }
        }

        /** Text and comments up to the next other '<'; false at the end of the text or of an unclosed comment. */
        bool skipText() noexcept
        {
            for (;;)
            {
                if (pos >= text.size())
                    return false;

                if (text[pos] != '<')
                    ++pos;
                else if (! startsWith ("<!--"))
                    return true;
                else if (! skipPast ("-->", pos + 4))
                    return false;
            }
        }

        std::string_view text;
        size_t pos = 0;
        int depth = 0;
    };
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

    return ParserWalk (text).endsSafely();
}
