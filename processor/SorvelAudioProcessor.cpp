/*
 * Constructs the processor and answers the host's fixed questions about name, tail, MIDI, programs
 * and buses. The constructor fills the parameter list in index order and only then creates the
 * attachments, because they dereference its entries.
 */
#include "SorvelAudioProcessor.h"
#include "ParameterLayout.h"
#include "editor/SorvelAudioProcessorEditor.h"

SorvelAudioProcessor::SorvelAudioProcessor()
    : valueTreeState (*this, nullptr, "Parameters", createParameterLayout())
{
    // Position i must hold parameter index i: params[3], for example, is read as Output elsewhere.
    // The pointers are borrowed; the base class owns the parameters.
    for (int i = 0; i < 5; ++i)
        params.push_back (valueTreeState.getParameter (parameterId (i)));

    attachAutoMakeup();
    attachParameters();
}

// Members are destroyed before the base class, so the attachments can still unregister from live
// parameters.
SorvelAudioProcessor::~SorvelAudioProcessor() = default;

const juce::String SorvelAudioProcessor::getName() const
{
    return "Korvane Studio Ryx Saturator";
}

double SorvelAudioProcessor::getTailLengthSeconds() const   { return 0.0; }

bool SorvelAudioProcessor::acceptsMidi() const              { return false; }
bool SorvelAudioProcessor::producesMidi() const             { return false; }
bool SorvelAudioProcessor::isMidiEffect() const             { return false; }

juce::AudioProcessorEditor* SorvelAudioProcessor::createEditor()
{
    return new SorvelAudioProcessorEditor (*this);
}

bool SorvelAudioProcessor::hasEditor() const                { return true; }

// A single unnamed program: every index means that program, and it cannot be renamed.
int SorvelAudioProcessor::getNumPrograms()                                 { return 1; }
int SorvelAudioProcessor::getCurrentProgram()                              { return 0; }
void SorvelAudioProcessor::setCurrentProgram (int)                         {}
const juce::String SorvelAudioProcessor::getProgramName (int)              { return {}; }
void SorvelAudioProcessor::changeProgramName (int, const juce::String&)    {}

bool SorvelAudioProcessor::isBusesLayoutSupported (const BusesLayout&) const
{
    // The module's channel configurations are the only limit.
    return true;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new SorvelAudioProcessor();
}
