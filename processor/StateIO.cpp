#include "SorvelAudioProcessor.h"
#include "StateBlobText.h"
#include "NumberText.h"

namespace
{
    /** The attribute's number as a normalised value to set: 0 when it is missing or does not
        begin with a number, and a number beyond 0..1 (one beyond double's range too) at the
        nearer end. */
    float readNormalisedValue (const juce::XmlElement& xml, const juce::String& name)
    {
        return (float) juce::jlimit (0.0, 1.0, readLeadingNumber (xml.getStringAttribute (name)));
    }
}

void SorvelAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::XmlElement xml ("RYXSAT");

    for (auto* param : params)
        xml.setAttribute (param->paramID, (double) finiteValueOf (*param));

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
