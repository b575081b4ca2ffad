// Built with AddressSanitizer: LeakSanitizer checks at exit that nothing of the 50 editors
// (their pictures, controls, attachments, windows) outlived them.

#include "editor/SorvelAudioProcessorEditor.h"

#include <gtest/gtest.h>

TEST (EditorLeaks, OpeningAndClosingFiftyTimesLeavesNothingBehind)
{
    SorvelAudioProcessor processor;

    for (int i = 0; i < 50; ++i)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);

        editor->addToDesktop (0);
        editor->setVisible (true);
        editor->createComponentSnapshot (editor->getLocalBounds());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (processor.getActiveEditor(), nullptr);
}
