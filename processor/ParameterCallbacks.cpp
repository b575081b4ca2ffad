/*
 * Carries parameter changes over to the audio thread. Each attachment calls its handler, which
 * stops if nanRepair reports a repair, otherwise requests a peak reset and publishes the value in
 * an atomic. At the start of a block collectParameterChanges picks up the reset and the smoother
 * targets, while the texture amount and the make-up flag are read later in that block.
 */
#include "SorvelAudioProcessor.h"

void SorvelAudioProcessor::attachAutoMakeup()
{
    autoMakeupAttachment = std::make_unique<juce::ParameterAttachment> (
        *params[4], [this] (float value) { onAutoMakeupChanged (value); }, nullptr);
    // Runs the handler with the parameter's present value, so the flag is right before the first
    // change.
    autoMakeupAttachment->sendInitialUpdate();
}

void SorvelAudioProcessor::attachParameters()
{
    drywetAttachment = std::make_unique<juce::ParameterAttachment> (
        *params[2], [this] (float value) { onDrywetChanged (value); }, nullptr);
    gainAttachment = std::make_unique<juce::ParameterAttachment> (
        *params[0], [this] (float value) { onGainChanged (value); }, nullptr);
    textureAttachment = std::make_unique<juce::ParameterAttachment> (
        *params[1], [this] (float value) { onTextureChanged (value); }, nullptr);
    outputAttachment = std::make_unique<juce::ParameterAttachment> (
        *params[3], [this] (float value) { onOutputChanged (value); }, nullptr);

    // Texture has no smoother for onSampleRateChanged to set from its parameter, and its atomic
    // starts at 0.5 while the parameter defaults to 0. Without this call, blocks would use 0.5
    // until the first change.
    textureAttachment->sendInitialUpdate();
}

void SorvelAudioProcessor::resetPeakLevels()
{
    // The audio thread owns the levels; it sets both to -100 dB at its next block start.
    peakResetRequests.fetch_add (1);
}

void SorvelAudioProcessor::onAutoMakeupChanged (float value)
{
    if (nanRepair.repairIfNaN (4, value))
        return;

    resetPeakLevels();
    autoMakeup.store (value != 0.0f);
}

void SorvelAudioProcessor::onDrywetChanged (float value)
{
    if (nanRepair.repairIfNaN (2, value))
        return;

    resetPeakLevels();
    pendingDrywet.store (value);
}

void SorvelAudioProcessor::onGainChanged (float value)
{
    if (nanRepair.repairIfNaN (0, value))
        return;

    resetPeakLevels();
    // The mailbox holds a linear factor, because the ramp multiplies samples: 6 dB is stored as
    // about 1.995.
    pendingInputGain.store (juce::Decibels::decibelsToGain (value));
}

void SorvelAudioProcessor::onTextureChanged (float value)
{
    if (nanRepair.repairIfNaN (1, value))
        return;

    resetPeakLevels();
    texture.store (value);
}

void SorvelAudioProcessor::onOutputChanged (float value)
{
    if (nanRepair.repairIfNaN (3, value))
        return;

    resetPeakLevels();
    pendingOutputGain.store (juce::Decibels::decibelsToGain (value));
}

void SorvelAudioProcessor::takeTarget (std::atomic<float>& mailbox, juce::SmoothedValue<float>& smoother)
{
    // Reading and emptying are one step, so a value stored meanwhile is not lost. Two changes
    // within a block leave just the later one.
    const float target = mailbox.exchange (std::numeric_limits<float>::quiet_NaN());

    // Approximately equal targets leave a running ramp alone (this JUCE compares exactly).
    if (! std::isnan (target) && ! juce::approximatelyEqual (target, smoother.getTargetValue()))
        smoother.setTargetValue (target);
}

void SorvelAudioProcessor::discardPendingTargets()
{
    for (auto* mailbox : { &pendingDrywet, &pendingInputGain, &pendingOutputGain })
        mailbox->store (std::numeric_limits<float>::quiet_NaN());
}

void SorvelAudioProcessor::collectParameterChanges()
{
    const auto resets = peakResetRequests.load();

    // Only a difference counts, so several requests since the last block cause one reset.
    if (resets != peakResetsSeen)
    {
        peakResetsSeen = resets;
        inputPeakDb = -100.0f;
        outputPeakDb = -100.0f;
    }

    takeTarget (pendingDrywet, drywetSmoothed);
    takeTarget (pendingInputGain, inputGain);
    takeTarget (pendingOutputGain, outputGain);
}
