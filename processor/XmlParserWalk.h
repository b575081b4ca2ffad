#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string_view>

/**
    Follows the text the way JUCE's XML parser (juce_XmlDocument.cpp) reads it, keeping
    only what steers the parser: where it reads, how many elements it has open (each one
    a level of recursion) and whether it has stopped. The parser reports errors but reads
    on, so an error only ends the element that it is reading. Where the host's locale
    decides whether a character outside ASCII is white space or part of a name, the walk
    takes the reading that nests or loops, or judges the rest by a bound that holds for
    every reading.
*/
class XmlParserWalk
{
public:
    /** The deepest nesting let through. JUCE's XML parser recurses once for every element it
        opens, about 270 bytes of stack each in our release build (400 in the Windows build,
        850 unoptimised, 1.9 KB under AddressSanitizer). This depth takes a tenth of Windows'
        1 MB default stack even unoptimised, and no real document nests nearly as deep. */
    static constexpr int maxNestingDepth = 128;

    explicit XmlParserWalk (std::string_view textToWalk) : text (textToWalk) {}

    /** Whether the parser comes to its end without nesting too deep or looping. */
    bool endsSafely();

private:
    enum class Space { landed, outOfData, unclear };

    /** What reading on gave: an element opened (its children follow), one closed, a tag
        without a name, the end of all reading, or a text the parser must not get. */
    enum class Step { opened, closed, missing, finished, unsafe };

    char at (size_t offset = 0) const noexcept;

    bool startsWith (std::string_view prefix) const noexcept;

    /** Moves past the next `token` at or after `from`; false, and no move, without one. */
    bool skipPast (std::string_view token, size_t from) noexcept;

    /** White space in every locale. */
    static bool isSpace (char c) noexcept                { return c == ' ' || (c >= 9 && c <= 13); }

    /** White space, a name character or neither, depending on the locale. */
    static bool isUnclear (char c) noexcept              { return (juce::uint8) c >= 0x80 || (c >= 0x1c && c <= 0x1f); }

    static bool isNameChar (char c) noexcept;

    /** The parser's skipNextWhiteSpace: white space, comments and processing instructions;
        out of data at the end or at a comment or instruction that is not closed. */
    Space skipSpace (bool unclearIsSpace) noexcept;

    /** Skips a name; false when a character that may continue it follows. */
    bool skipName() noexcept;

    /** Skips white space inside a tag, where the locale must not decide the structure;
        what ends the walk there, if anything. */
    std::optional<Step> skipSpaceInTag() noexcept;

    /** Where the locale decides how a tag reads, the walk cannot follow the parser. The
        rest is safe when it holds no processing instruction (nothing to loop on) and
        too few element openings to nest too deep, however the parser reads it: every
        level it opens starts at a '<' of its own that does not begin a closing tag. */
    Step judgeTheRest() const noexcept;

    Step close() noexcept;

    /** The parser's readNextElement, from its '<' up to the end of the tag. */
    Step openElement() noexcept;

    /** The parser's readChildElements for the innermost open element, up to its next
        child (opened, closed or without a name) or its own end. */
    Step nextChild() noexcept;

    /** Text and comments up to the next other '<'; false at the end of the text or of an unclosed comment. */
    bool skipText() noexcept;

    std::string_view text;
    size_t pos = 0;
    int depth = 0;
};
