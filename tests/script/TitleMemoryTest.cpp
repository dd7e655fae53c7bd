#include "script/TitleMemory.h"

#include <gtest/gtest.h>

#include "script/ScriptRunner.h"
#include "core/TitleFlags.h"
#include "tests/script/ScriptFixture.h"

namespace {

using TitleMemoryTest = ScriptFixture;

// A scene marks a picture it shows by name, and itself with an empty name.
TEST_F(TitleMemoryTest, MarksAPictureOrTheRunningScript)
{
    g_TitleFlags = TitleFlags();
    g_TitleFlags.names = {"scene01", "cg05+cg06"};
    g_TitleFlags.seenBits = {0, 0};
    g_TitleFlags.flagsPath = folders.Documents("save/save999.dat");
    WriteScript("_global", "function reload() end");
    WriteScript("scene01", "function _scene01_jump_(label) _SetMemory('') _SetMemory('CG06') _SetMemory(nil) end\n"
                           "function _scene01_loop_(label) end\n"
                           "function _scene01_exist_(label) return true end\n");
    ASSERT_EQ(RunScriptAtLabel("script\\scene01.scb", "top", 1), 1);
    EXPECT_EQ(GetSave99Flag(0), 1);
    EXPECT_EQ(GetSave99Flag(1), 2);
    ReleaseScript();
    g_TitleFlags.seenBits = {0, 0};
    _SetMemory(""); // no script frame: nothing to mark
    EXPECT_EQ(GetSave99Flag(0), 0);
    g_TitleFlags = TitleFlags();
}

} // namespace
