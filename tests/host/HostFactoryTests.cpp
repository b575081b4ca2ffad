// Reads the module's factory as a host does: dlopen, ModuleEntry, GetPluginFactory.

#include <gtest/gtest.h>

#include "LoadedModule.h"

using namespace Steinberg;

namespace
{
    // Makes a std::string up to the terminating zero, so that EXPECT_EQ compares characters and
    // not the addresses of the char arrays.
    std::string ascii (const char* text)             { return text; }
    // Converts to UTF-8, so that wide fields compare with the same plain literals. It is called
    // like ascii, so either can be handed to expectClassInfo as its reader.
    std::string utf16 (const Vst::TChar* text)       { return juce::String (juce::CharPointer_UTF16 ((const juce::CharPointer_UTF16::CharType*) text)).toStdString(); }

    // JUCE's class identifiers end with the manufacturer and plug-in codes.
    bool endsWithCodes (const TUID cid)
    {
        // Compares bytes 8 to 15 of the 16-byte identifier; the first eight may hold anything. The
        // literal's terminating zero is not compared.
        return std::memcmp (cid + 8, "ManuRyxs", 8) == 0;
    }
}

TEST (HostFactory, FactoryInformation)
{
    LoadedModule module;
    ASSERT_NE (module.handle, nullptr) << dlerror();
    ASSERT_TRUE (module.entered);
    ASSERT_NE (module.factory, nullptr);

    PFactoryInfo info;
    ASSERT_EQ (module.factory->getFactoryInfo (&info), kResultOk);
    EXPECT_EQ (ascii (info.vendor), "Korvane Studio Ltd.");
    EXPECT_EQ (ascii (info.url), "https://korvane-studio.example");
    EXPECT_EQ (ascii (info.email), "support@korvane-studio.example");
    // Compares the whole flag word, so a further flag beside kUnicode fails as well.
    EXPECT_EQ (info.flags, PFactoryInfo::kUnicode);
}

TEST (HostFactory, ClassesInOrder)
{
    LoadedModule module;
    ASSERT_NE (module.factory, nullptr);

    // Both queries return a reference that this test owns, apart from the one LoadedModule holds
    // on the factory.
    auto* factory2 = queryFrom<IPluginFactory2> (module.factory);
    auto* factory3 = queryFrom<IPluginFactory3> (module.factory);
    ASSERT_NE (factory2, nullptr);
    ASSERT_NE (factory3, nullptr);

    // This JUCE registers no compatibility class, and its VST3 SDK copy reports 3.7.2.
    const char* categories[] = { "Audio Module Class", "Component Controller Class" };
    ASSERT_EQ (module.factory->countClasses(), 2);

    for (int32 i = 0; i < 2; ++i)
    {
        SCOPED_TRACE (categories[i]);

        PClassInfo info;
        ASSERT_EQ (module.factory->getClassInfo (i, &info), kResultOk);
        EXPECT_EQ (ascii (info.category), categories[i]);
        EXPECT_EQ (ascii (info.name), "Korvane Studio Ryx Saturator");
        EXPECT_EQ (info.cardinality, PClassInfo::kManyInstances);
        EXPECT_TRUE (endsWithCodes (info.cid));

        // The ASCII and the Unicode class information say the same.
        auto expectClassInfo = [&] (const auto& classInfo, auto text)
        {
            // Category and subcategories are 8-bit strings in both structures, so they go through
            // ascii; name, vendor and the two versions change width and go through text.
            EXPECT_EQ (ascii (classInfo.category), categories[i]);
            EXPECT_EQ (text (classInfo.name), "Korvane Studio Ryx Saturator");
            EXPECT_EQ (text (classInfo.vendor), "Korvane Studio Ltd.");
            EXPECT_EQ (text (classInfo.version), "1.0.1");
            EXPECT_EQ (text (classInfo.sdkVersion), "VST 3.7.2");
            EXPECT_EQ (ascii (classInfo.subCategories), "Fx");
            EXPECT_EQ (classInfo.classFlags, 0u);
            EXPECT_EQ (classInfo.cardinality, PClassInfo::kManyInstances);
        };

        PClassInfo2 info2;
        ASSERT_EQ (factory2->getClassInfo2 (i, &info2), kResultOk);
        expectClassInfo (info2, ascii);

        PClassInfoW infoW;
        ASSERT_EQ (factory3->getClassInfoUnicode (i, &infoW), kResultOk);
        expectClassInfo (infoW, utf16);
    }

    // These must go before the LoadedModule destructor runs: it calls ModuleExit and dlclose,
    // after which the code behind the pointers may be unmapped.
    factory3->release();
    factory2->release();
}

TEST (HostFactory, ManyInstancesFromOneFactory)
{
    LoadedModule module;
    ASSERT_NE (module.factory, nullptr);

    PClassInfo info;
    // Index 0 is the audio module class, as ClassesInOrder checks, so its identifier can create an
    // IComponent.
    ASSERT_EQ (module.factory->getClassInfo (0, &info), kResultOk);

    std::vector<Vst::IComponent*> components;

    for (int i = 0; i < 3; ++i)
    {
        Vst::IComponent* component = nullptr;
        ASSERT_EQ (module.factory->createInstance (info.cid, Vst::IComponent::iid, (void**) &component), kResultOk);
        ASSERT_NE (component, nullptr);
        // Keeps the reference from createInstance, so the earlier components are still alive while
        // the next one is made. Releasing inside the loop would test one instance at a time.
        components.push_back (component);
    }

    for (auto* c : components)
        c->release();
}
