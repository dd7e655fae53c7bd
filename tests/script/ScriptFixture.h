// A clean script engine per test: program, documents and temporary folders
// of its own, no manager, no variables, no modes, and the debugger output
// (log lines and print) captured; every state opens the bound script
// functions.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/ScriptManager.h"
#include "tests/support/DataFolders.h"

class ScriptFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the script file NAME.scb.
    void WriteScript(const std::string& name, const std::string& source) const;
    // What went to the debugger output since the test started (or the last
    // ClearOutput): log lines end in "\r\n".
    static const std::string& Output();
    static void ClearOutput();
    static bool OutputHas(const std::string& text) { return Output().find(text) != std::string::npos; }

    // Runs a chunk in the manager's state and gives its first result.
    ScriptValue Evaluate(ScriptManager& manager, const std::string& chunk) const;

    DataFolders folders;
    const TempFolder& folder = folders.root; // "program/..." and "data/..." below it
};
