/*
 * Moves a game between its running state, the records in memory and the slot files. A push
 * collects the script block and then the party block into a record, and may go on to write it;
 * saving to a slot writes whatever the record already holds. Loading runs the other way, but
 * checks the file, both blocks and the resume point before it replaces the record and resets the
 * script side. Block order matters throughout: the party block has no marker of its own and is
 * found only by where the script block ends.
 */
#include "core/SaveGame.h"

#include <cstdio>
#include <string>

#include "engine/files/DataPath.h"
#include "engine/system/Log.h"
#include "platform/win32/MessageBox.h"
#include "core/GameMessageBox.h"
#include "core/PartySaveServices.h"
#include "core/SaveData.h"
#include "core/SaveFile.h"
#include "core/SaveSlots.h"
#include "core/ScriptServices.h"
#include "core/SystemData.h"

namespace {

const char kSaveFailedText[] = "ゲームデータの保存に失敗しました。";
const char kLoadFailedText[] = "ゲームデータのロードに失敗しました。";

// Appends one block and records its place.
template <typename Writer>
bool PushBlock(SaveData* save, Writer write)
{
    // The block's size is measured by how far the data grew, so the writer need not report it: 300
    // bytes before and 350 after give the entry {300, 50}.
    const auto offset = static_cast<int32_t>(save->data.size());
    save->chunks.emplace_back(offset, 0);
    if (!write(save))
        return false;
    save->chunks.back().second = static_cast<int32_t>(save->data.size()) - offset;
    return true;
}

// Expects a title that is not null. The size set here is only the header's own; BuildSaveImage
// puts the whole length into the written image.
void FillHeader(SaveHeader* header, const char* title, const char* label)
{
    ScriptServices& script = GetScriptServices();
    header->size = sizeof(SaveHeader);
    header->version = 1;
    if (title[0] != '\0' && title[0] != '*')
        CopySaveText(header->title, title);
    CopySaveText(header->script, script.GetScriptName());
    CopySaveText(header->label, label != nullptr && label[0] != '\0' ? label : script.GetScriptLabel());
}

} // namespace

std::string SavedMessage(const SaveData& record)
{
    const SYSTEMTIME& t = record.taken;
    char text[320];
    std::snprintf(text, sizeof text,
                  "ゲームデータをハードディスクに保存しました。\r\n"
                  "保存したのは%04d/%02d/%02d　%02d:%02d『%s』の時点のデータです。",
                  t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, record.header.title);
    return text;
}

int PushGameData(const char* title, const char* label, bool write, bool interactive, bool force, int record)
{
    SaveData& target = record != 0 ? g_SaveDataAlt : g_SaveData;
    // Built apart from the target, so that returning early on a failed block leaves the old record
    // whole.
    SaveData built;
    built.header = target.header;
    // The chunk list is empty after a load, so a push without a title then writes the script block
    // anew as well, under the header the record already has.
    const bool refresh = title == nullptr && target.data.size() >= 4 && !target.chunks.empty();
    if (refresh) {
        const auto [offset, size] = target.chunks.front();
        // Keeps everything up to the end of the script block and drops the old party block. With a
        // first entry of {0, 300}, bytes 0 to 299 stay and the new party block starts at 300.
        built.data.assign(target.data.begin(), target.data.begin() + offset + size);
        built.chunks.push_back(target.chunks.front());
    } else {
        if (title != nullptr)
            FillHeader(&built.header, title, label);
        built.data.reserve(2048);
        if (!PushBlock(&built, [](SaveData* save) { return GetScriptServices().SaveScriptData(save); })) {
            LogPrintf("%s:%s: error. SaveScriptData", "saveload", "PushGameData");
            return kSaveBlockFailed;
        }
    }
    if (!PushBlock(&built, [](SaveData* save) { return GetPartySaveServices().SaveParty(save); })) {
        LogPrintf("%s:%s: error. SaveParty", "saveload", "PushGameData");
        return kSaveBlockFailed;
    }
    GetLocalTime(&built.taken);
    target = std::move(built);

    // These records are built in g_SaveDataAlt, like record 1, and are written whatever `write`
    // says: record 101 goes to the file of slot 201. That file is written directly, without
    // SaveToSlot and its update of the slot index.
    if (record > kSystemSaveSlot) {
        const std::string path = SaveSlotPath(record + 100);
        return WriteSaveFile(target, path.c_str()) ? kSaveDone : kSaveWriteFailed;
    }
    // Record 0 becomes the save command of slot 100 and record 1 that of slot 101, for which
    // SaveToSlot picks the same record that was just filled.
    if (write)
        return SaveToSlot(kSaveCommandBase + kSystemSaveSlot + static_cast<UINT>(record), interactive, force);
    return kSaveDone;
}

int SaveToSlot(UINT command, bool interactive, bool force)
{
    const int slot = SlotOfSaveCommand(command);
    if (slot < 0)
        return kSaveNoSuchCommand;
    const bool quiet = slot >= kSystemSaveSlot;
    const SaveData& record = slot == kSuspendSlot ? g_SaveDataAlt : g_SaveData;
    if (!force && !quiet && GetSaveSlot(slot).present) {
        if (!interactive)
            return kSaveCancelled;
        char question[256];
        std::snprintf(question, sizeof question, "『%s』を\r\n『%s』に\r\n上書き保存します。よろしいですか？",
                      record.header.title, GetSaveSlot(slot).header.title);
        if (ShowGameMessageBox(question, "確認", MB_OKCANCEL | MB_DEFBUTTON2) != IDOK)
            return kSaveCancelled;
    }
    // An empty record is no game: writing it would only destroy the slot.
    const std::string path = SaveSlotPath(slot);
    if (record.data.empty() || !WriteSaveFile(record, path.c_str())) {
        LogPrintf("SaveToSlot: slot %d was not saved%s", slot, record.data.empty() ? " (no game pushed)" : "");
        if (!quiet && interactive)
            ShowGameMessageBox(kSaveFailedText, "警告！", MB_OK);
        return kSaveWriteFailed;
    }
    // Updates the one slot in the index from the record, which saves reading the folder again.
    MarkSaveSlotSaved(slot, record.header, record.taken);
    if (!quiet && interactive)
        ShowGameMessageBox(SavedMessage(record).c_str(), "お知らせ", MB_OK);
    return kSaveDone;
}

int LoadGameData(UINT command, bool interactive)
{
    const int slot = SlotOfLoadCommand(command);
    if (slot < 0)
        return kSaveNoSuchCommand;
    // Read into a local record, so a refused save leaves g_SaveData, and with it the last pushed
    // game, as it was.
    SaveData loaded;
    if (!ReadSaveFile(SaveSlotPath(slot).c_str(), &loaded)) {
        if (interactive)
            ShowGameMessageBox(kLoadFailedText, "警告！", MB_OK);
        return kSaveReadFailed;
    }

    // Every block is checked before the running game is reset.
    ScriptServices& script = GetScriptServices();
    PartySaveServices& party = GetPartySaveServices();
    const BYTE* data = loaded.data.data();
    const size_t size = loaded.data.size();
    // The script block's length also tells where the party block begins: of 500 bytes with a
    // 300-byte script block, the remaining 200 go to CheckParty. Zero means an unusable block, and
    // a length beyond the data would make the subtraction below wrap.
    const size_t scriptSize = script.CheckScriptData(data, size);
    if (scriptSize == 0 || scriptSize > size) {
        LogPrintf("%s:%s: error. LoadScriptData", "saveload", "LoadGameData");
        return kSaveBlockFailed;
    }
    if (!party.CheckParty(data + scriptSize, size - scriptSize)) {
        LogPrintf("%s:%s: error. LoadParty", "saveload", "LoadGameData");
        return kSaveBlockFailed;
    }
    // The header's script and label are the player's file too: a save that
    // names a script outside the script folder, or one or a label that does
    // not exist, is as unusable as an unreadable one.
    if (!script.CanResumeAt(loaded.header.script, loaded.header.label)) {
        LogPrintf("%s:%s: error. no place to resume in slot %d", "saveload", "LoadGameData", slot);
        if (interactive)
            ShowGameMessageBox(kLoadFailedText, "警告！", MB_OK);
        return kSaveReadFailed;
    }

    // The image holds no time, so it is taken from the slot index. Without it, writing this record
    // to another slot would leave that file undated by the game's state.
    loaded.taken = GetSaveSlot(slot).saved;
    g_SaveData = std::move(loaded);
    // The record now belongs to g_SaveData, so the pointer is taken again from there; the length
    // has not changed.
    data = g_SaveData.data.data();
    script.ResetAdv();
    const BYTE* rest = script.LoadScriptData(data, size);
    if (rest == nullptr) {
        LogPrintf("%s:%s: error. LoadScriptData", "saveload", "LoadGameData");
        return kSaveBlockFailed;
    }
    // LoadScriptData returns the place just past its own block, so the party gets what is left of
    // the data from there.
    if (!party.LoadParty(rest, size - static_cast<size_t>(rest - data)))
        return kSaveBlockFailed;
    LoadSystemData();
    // Comes last, when both blocks are back in place, since the script starts running on the
    // restored state.
    script.RunScriptAtLabel(MakeDataPath(kAssetScript, g_SaveData.header.script), g_SaveData.header.label, 1);

    // Reached only after a successful load, so a suspend save that was refused stays in its slot.
    if (slot == kSuspendSlot) {
        // The suspend entry is used up; its file waits as save201 for the
        // next start.
        const std::string from = SaveSlotPath(kSuspendSlot);
        const std::string to = SaveSlotPath(kSuspendWaitingSlot);
        if (!MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING))
            LogPrintf("LoadGameData: cannot move %s to %s", from.c_str(), to.c_str());
        // The move went past the slot index, so it is built again from the folder; a null menu
        // keeps the one given earlier and refreshes its texts.
        ScanSaveSlots(nullptr, true);
    }
    return kSaveDone;
}
