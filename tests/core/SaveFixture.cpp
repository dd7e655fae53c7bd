/*
 * Gives save tests a world of their own: fresh folders, cleared records, a rescanned slot index, a
 * fake script engine and a message box handler. The fake engine writes and checks a small tagged
 * block, so the save code runs its real path from record to file and back. The records, the index
 * and the handler are global, so both constructor and destructor reset them.
 */
#include "tests/core/SaveFixture.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/files/LittleEndian.h"
#include "platform/os/Files.h"
#include "platform/win32/MessageBox.h"
#include "core/SaveFile.h"
#include "core/SaveSlots.h"

// Static because the handler is a plain function with no fixture object to reach; the constructor
// resets both for each test.
int SaveFixture::s_answer = IDOK;
std::vector<std::string> SaveFixture::s_boxes;

namespace {

int AnswerBox(HWND, const char* text, const char* caption, UINT)
{
    SaveFixture::s_boxes.push_back(std::string(caption) + ": " + text);
    return SaveFixture::s_answer;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

} // namespace

std::vector<BYTE> BlockScript::Block(const std::string& payload)
{
    std::vector<BYTE> block = {'S', 'C', 'R', 'B', 0, 0, 0, 0};
    block.insert(block.end(), payload.begin(), payload.end());
    // Filled in last, since the length counts tag and length field too: "vars" gives 8 + 4 = 12.
    StoreLE32(block.data() + 4, static_cast<uint32_t>(block.size()));
    return block;
}

bool BlockScript::SaveScriptData(SaveData* save)
{
    // Noted before the failure check, so a refused call is in the log as well.
    m_calls.push_back("SaveScriptData");
    if (saveFails)
        return false;
    const std::vector<BYTE> block = Block(payload);
    AppendSaveData(save, block.data(), block.size());
    return true;
}

size_t BlockScript::CheckScriptData(const BYTE* block, size_t size)
{
    if (size < 8 || std::memcmp(block, "SCRB", 4) != 0)
        return 0;
    const uint32_t length = LoadLE32(block + 4);
    // Zero means refused. A length under 8 would underflow the `length - 8` of the callers, and
    // one above `size` means the block is cut short.
    return length >= 8 && length <= size ? length : 0;
}

const BYTE* BlockScript::LoadScriptData(const BYTE* block, size_t size)
{
    m_calls.push_back("LoadScriptData");
    const size_t length = CheckScriptData(block, size);
    if (length == 0)
        return nullptr;
    loaded.assign(reinterpret_cast<const char*>(block) + 8, length - 8);
    // Just past this block, where the next one starts.
    return block + length;
}

bool BlockScript::SetData(ScriptVariableCopy* store, const BYTE* block, size_t size)
{
    const size_t length = CheckScriptData(block, size);
    if (length == 0)
        return false;
    store->clear();
    (*store)["SystemFlag"] = length - 8; // the payload's length stands for the flags
    return true;
}

SaveFixture::SaveFixture()
{
    s_answer = IDOK;
    s_boxes.clear();
    SetMessageBoxHandler(AnswerBox);
    g_SaveData = SaveData{};
    g_SaveDataAlt = SaveData{};
    // The members exist before this body runs, so the scan sees the new, empty folders.
    ScanSaveSlots(nullptr, true);
}

SaveFixture::~SaveFixture()
{
    // A test that stops early may leave a write fault set, which would break the saves of the next
    // test.
    platform::SetWriteFaultForTesting(platform::WriteStep::kNone);
    SetMessageBoxHandler(nullptr);
    g_SaveData = SaveData{};
    g_SaveDataAlt = SaveData{};
    ScanSaveSlots(nullptr, true);
}

void SaveFixture::WriteSlot(int slot, const char* title, const std::string& payload) const
{
    SaveData record;
    CopySaveText(record.header.title, title);
    CopySaveText(record.header.script, "start");
    CopySaveText(record.header.label, "resume");
    const std::vector<BYTE> block = BlockScript::Block(payload);
    AppendSaveData(&record, block.data(), block.size());
    ASSERT_TRUE(WriteSaveFile(record, SaveSlotPath(slot).c_str()));
    // The file was written behind the index's back, so the index has to be read again.
    ScanSaveSlots(nullptr, true);
}

std::string SaveFixture::SlotFile(int slot) const
{
    char name[32];
    std::snprintf(name, sizeof name, "save/save%03d.dat", slot);
    return folders.Documents(name);
}

bool SaveFixture::SlotFileExists(int slot) const { return std::ifstream(SlotFile(slot)).good(); }

std::string SaveFixture::SlotBytes(int slot) const { return ReadFile(SlotFile(slot)); }
