// The settings dialogs under test: the registry in a file of its own, the
// settings at their defaults before and after, and every question answered
// with Yes.
#pragma once

#include <gtest/gtest.h>

#include "engine/system/Registry.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Registry.h"
#include "core/Settings.h"
#include "tests/support/DataFolders.h"

class SettingsDialogFixture : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(RegistryUseFile(folders.root.File("registry.txt")));
        ResetSettingsToDefaults();
        previousBoxes = SetMessageBoxHandler(AnswerYes);
    }
    void TearDown() override
    {
        SetMessageBoxHandler(previousBoxes);
        ResetSettingsToDefaults();
    }

    DataFolders folders;

private:
    static int AnswerYes(HWND, const char*, const char*, UINT) { return IDYES; }
    MessageBoxHandler previousBoxes = nullptr;
};
