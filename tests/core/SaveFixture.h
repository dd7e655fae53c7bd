// Save tests: folders of their own, an empty slot index and records, a script
// engine whose "SCR " block is a marked run of bytes, and message boxes that
// answer as told and are noted.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SaveData.h"
#include "tests/support/DataFolders.h"
#include "tests/support/FakeServices.h"

// Its block: "SCRB", a 4-byte length of the whole block, then the payload.
class BlockScript : public FakeScriptServices {
public:
    explicit BlockScript(CallLog& calls) : FakeScriptServices(calls), m_calls(calls) {}

    std::string payload = "vars";
    bool saveFails = false;
    std::string loaded; // the payload of the last LoadScriptData

    static std::vector<BYTE> Block(const std::string& payload);

    bool SaveScriptData(SaveData* save) override;
    size_t CheckScriptData(const BYTE* block, size_t size) override;
    const BYTE* LoadScriptData(const BYTE* block, size_t size) override;
    bool SetData(ScriptVariableCopy* store, const BYTE* block, size_t size) override;

private:
    CallLog& m_calls;
};

class SaveFixture : public testing::Test {
protected:
    SaveFixture();
    ~SaveFixture() override;

    // Writes slot `slot` holding a game with that title and script payload.
    void WriteSlot(int slot, const char* title, const std::string& payload = "vars") const;
    std::string SlotFile(int slot) const;
    bool SlotFileExists(int slot) const;
    std::string SlotBytes(int slot) const;

    DataFolders folders;
    CallLog calls;
    BlockScript script{calls};

public:
    // The answer every message box gives, and the boxes shown ("caption: text").
    static int s_answer;
    static std::vector<std::string> s_boxes;
};
