/*
 * Loads the module and works its VST3 factory directly, without JUCE's hosting: it creates the
 * component, then the controller whose class id the component names, initialises both and connects
 * them. The constructor returns early when a step fails, so a test must check connected before
 * relying on the pair. The destructor disconnects the two, drops the connection points and only
 * then terminates and releases the objects.
 */
#pragma once

#include "LoadedModule.h"

/** The module as a host loads it, with one component and its controller connected. */
struct DirectInstance
{
    DirectInstance()
    {
        auto* factory = module.factory;

        if (factory == nullptr)
            return;

        /* A factory may list other kinds of class, such as edit controllers, so the category picks
           out the audio effect. */
        for (Steinberg::int32 i = 0; i < factory->countClasses(); ++i)
        {
            Steinberg::PClassInfo info;
            factory->getClassInfo (i, &info);

            if (std::strcmp (info.category, kVstAudioEffectClass) == 0)
                factory->createInstance (info.cid, Steinberg::Vst::IComponent::iid, (void**) &component);
        }

        if (component == nullptr || component->initialize (nullptr) != Steinberg::kResultOk)
            return;

        Steinberg::TUID controllerId;
        component->getControllerClassId (controllerId);
        factory->createInstance (controllerId, Steinberg::Vst::IEditController::iid, (void**) &controller);

        if (controller == nullptr || controller->initialize (nullptr) != Steinberg::kResultOk)
            return;

        /* Each successful query holds a reference of its own, which the destructor releases
           separately from the component and the controller. */
        componentPoint = queryFrom<Steinberg::Vst::IConnectionPoint> (component);
        controllerPoint = queryFrom<Steinberg::Vst::IConnectionPoint> (controller);

        /* Messages go both ways, so each side has to be given the other; connected is true only
           when both calls succeed. */
        if (componentPoint != nullptr && controllerPoint != nullptr)
            connected = componentPoint->connect (controllerPoint) == Steinberg::kResultOk
                     && controllerPoint->connect (componentPoint) == Steinberg::kResultOk;
    }

    ~DirectInstance()
    {
        if (connected)
        {
            controllerPoint->disconnect (componentPoint);
            componentPoint->disconnect (controllerPoint);
        }

        for (auto* p : { componentPoint, controllerPoint })
            if (p != nullptr)
                p->release();

        if (controller != nullptr)
        {
            controller->terminate();
            controller->release();
        }

        if (component != nullptr)
        {
            component->terminate();
            component->release();
        }
    }

    /* Members are destroyed after the destructor's body, so the module outlives the release calls
       above, whose code lives in it. */
    LoadedModule module;
    bool connected = false;
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    Steinberg::Vst::IConnectionPoint* componentPoint = nullptr;
    Steinberg::Vst::IConnectionPoint* controllerPoint = nullptr;
};
