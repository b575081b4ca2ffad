#pragma once

#include <juce_core/juce_core.h>

#include <string_view>

/** The bytes of a binary XML blob that JUCE's reader hands to its XML parser, up to the
    first zero byte; empty when the blob is not one (too short, other magic, no length). */
std::string_view xmlTextOf (const void* data, int sizeInBytes);

/** Whether JUCE's XML parser can be given the text without running off its end, looping
    or exhausting its stack. Every blob that JUCE writes passes. */
bool isSafeToParse (std::string_view text);
