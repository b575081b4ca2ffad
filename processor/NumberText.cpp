#include "NumberText.h"

#include <limits>

namespace
{
    enum class Digits { none, zeros, nonZero };

    /** Moves p past the digits and the one point that juce::String::getDoubleValue reads
        after the sign, and tells what digits they hold. */
    Digits skipDigitsAndPoint (juce::String::CharPointerType& p)
    {
        auto digits = Digits::none;

        for (bool pointSeen = false;; ++p)
        {
            if (p.isDigit())
                digits = (*p != '0' || digits == Digits::nonZero) ? Digits::nonZero : Digits::zeros;
            else if (*p == '.' && ! pointSeen)
                pointSeen = true;
            else
                return digits;
        }
    }

    /** Whether the exponent that starts at p (at its 'e') has ten digits or more, leading
        zeros aside: JUCE's reader gathers it in an int, which overflows there. */
    bool exponentIsOverlong (juce::String::CharPointerType p)
    {
        ++p;

        if (*p == '-' || *p == '+')
            ++p;

        while (*p == '0')
            ++p;

        int digits = 0;

        for (; p.isDigit() && digits < 10; ++p)
            ++digits;

        return digits >= 10;
    }
}

double readLeadingNumber (const juce::String& text)
{
    constexpr auto infinity = std::numeric_limits<double>::infinity();

    auto p = text.getCharPointer().findEndOfWhitespace();
    const bool negative = (*p == '-');

    if (*p == '-' || *p == '+')
        ++p;

    const auto digits = skipDigitsAndPoint (p);

    // JUCE reads "nan" and "inf" (after a sign, too) as non-finite; they are words, not numbers.
    if (digits == Digits::none)
        return 0.0;

    // Zero stays zero whatever its exponent (JUCE reads "0e400" as infinity).
    if (digits == Digits::zeros)
        return negative ? -0.0 : 0.0;

    if ((*p == 'e' || *p == 'E') && exponentIsOverlong (p))
    {
        const auto magnitude = *(p + 1) == '-' ? 0.0 : infinity;
        return negative ? -magnitude : magnitude;
    }

    return text.getDoubleValue();
}

float readLeadingNumberAsFloat (const juce::String& text)
{
    constexpr auto floatMax = (double) std::numeric_limits<float>::max();
    return (float) juce::jlimit (-floatMax, floatMax, readLeadingNumber (text));
}
