/*
 * Gives each test a clean script engine by resetting the script globals both before and after it.
 * SetUp redirects the debugger output into one string and installs the bindings, which has to
 * happen before a test opens a Lua state.
 */
#include "tests/script/ScriptFixture.h"

#include "bindings/ScriptBindings.h"
#include "platform/win32/Module.h"
#include "script/ReadPageList.h"
#include "script/ScriptError.h"
#include "script/ScriptRunner.h"
#include "script/SelectRecordList.h"
#include "script/VariableStore.h"
#include "core/GameMode.h"

namespace {

// Capture is a plain function with no fixture to write to, so the text is kept at file level.
std::string g_output;

void Capture(const char* text) { g_output += text; }

void ResetScriptGlobals()
{
    ReleaseScript();
    g_ModeStack.clear();
    g_CancelLabels.clear();
    g_GameMode = MODE_NONE;
    ScriptErrorCount = 0;
    g_ReadPages = {};
    g_SelectRecords = {};
}

} // namespace

void ScriptFixture::SetUp()
{
    SetDebugOutputHandler(Capture);
    ClearOutput();
    ResetScriptGlobals();
    InstallScriptBindings();
}

void ScriptFixture::TearDown()
{
    // Done while output is still captured, so text written during the release goes to the string.
    ResetScriptGlobals();
    SetDebugOutputHandler(nullptr);
}

void ScriptFixture::WriteScript(const std::string& name, const std::string& source) const
{
    folder.Write("program/script/" + name + ".scb", source);
}

const std::string& ScriptFixture::Output() { return g_output; }

void ScriptFixture::ClearOutput() { g_output.clear(); }

ScriptValue ScriptFixture::Evaluate(ScriptManager& manager, const std::string& chunk) const
{
    ScriptValueList results;
    EXPECT_TRUE(manager.ExecBuffer(chunk.data(), chunk.size(), "test", &results, 1, nullptr)) << chunk;
    return results.empty() ? ScriptValue::Nil() : results[0];
}
