#include "NumberText.h"

#include <limits>

namespace
{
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

    // The prefix that juce::String::getDoubleValue reads: sign, digits, one point.
    auto p = text.getCharPointer().findEndOfWhitespace();
    const bool negative = (*p == '-');

    if (*p == '-' || *p == '+')
        ++p;

    bool anyDigit = false;
    bool nonZeroDigit = false;

    for (bool pointSeen = false;; ++p)
    {
        if (p.isDigit())
        {
            anyDigit = true;
            nonZeroDigit = nonZeroDigit || *p != '0';
        }
        else if (*p == '.' && ! pointSeen)
        {
            pointSeen = true;
        }
        else
        {
            break;
        }
    }

    // JUCE reads "nan" and "inf" (after a sign, too) as non-finite; they are words, not numbers.
    if (! anyDigit)
        return 0.0;

    // Zero stays zero whatever its exponent (JUCE reads "0e400" as infinity).
    if (! nonZeroDigit)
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
