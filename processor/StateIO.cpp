#include "SorvelAudioProcessor.h"
#include "StateBlobText.h"

#include <cmath>
#include <limits>

namespace
{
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
