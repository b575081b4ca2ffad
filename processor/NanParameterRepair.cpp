#include "NanParameterRepair.h"

#include <cmath>

float finiteValueOf (const juce::AudioProcessorParameter& parameter)
{
    const auto value = parameter.getValue();
    return std::isnan (value) ? 0.0f : value;
}

NanParameterRepair::NanParameterRepair (const std::vector<juce::RangedAudioParameter*>& parameters)
    : params (parameters)
{
}

bool NanParameterRepair::repairIfNaN (int index, float value)
{
    if (! std::isnan (value))
        return false;

    pending[(size_t) index] = true;
    triggerAsyncUpdate();
    return true;
}

void NanParameterRepair::handleAsyncUpdate()
{
    for (size_t i = 0; i < pending.size(); ++i)
    {
        if (! pending[i])
            continue;

        pending[i] = false;

        // Notified even when a newer value has replaced the NaN meanwhile: the host's side may
        // still hold the NaN, and this brings it in step with what the parameter holds.
        params[i]->setValueNotifyingHost (finiteValueOf (*params[i]));
    }
}
