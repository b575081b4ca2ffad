#pragma once

#include <juce_core/juce_core.h>

/** The decimal number at the start of a text, after any white space, as
    juce::String::getDoubleValue reads it, but never NaN: a text that does not begin with
    digits ("nan", "inf", a word) gives 0, and a number beyond double's range gives
    infinity of its sign, also where its exponent is too long for JUCE's reader. */
double readLeadingNumber (const juce::String& text);

/** The number of a text as a float: beyond float's range it is float's largest value of
    its sign, so a range's snap sends it to the nearer end. */
float readLeadingNumberAsFloat (const juce::String& text);
