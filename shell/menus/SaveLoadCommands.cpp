/*
 * Turns a slot command into a load or a save and reports the outcome through out, with pop-ups and
 * sounds. DoSaveLoadCommand tries the command as a load first and goes on to saving only when
 * LoadGameData answers kSaveNoSuchCommand. An overwrite question or a failed load puts a child id
 * in out[1] for the caller to wait on.
 */
#include "shell/menus/SaveLoadCommands.h"

#include "engine/input/DIApplication.h"
#include "engine/sound/DSMovie9.h"
#include "core/MenuSound.h"
#include "core/SaveData.h"
#include "core/SaveGame.h"
#include "core/SaveSlots.h"
#include "shell/menus/Confirmations.h"
#include "shell/menus/PopMessage.h"
#include "shell/menus/SystemMenu.h"

bool DoSaveLoadCommand(UINT command, int out[2])
{
    const bool isLoad = SlotOfLoadCommand(command) >= 0;
    if (g_SystemMenuLocked || IsMoviePlaying()) {
        out[0] = isLoad ? LoadGameData(command, true) * 256 + 1 : SaveToSlot(command, true, false) * 256;
    } else {
        const int code = LoadGameData(command, false);
        if (code == kSaveDone) {
            out[0] = 1;
        } else if (code == kSaveNoSuchCommand) {
            const char* slotTitle = nullptr;
            const char* currentTitle = nullptr;
            // While the question is up, out[0] keeps what the caller put there. Callers start it
            // at 0x300: code 3 with a zero low byte, so not a load.
            if (GetSaveSlotTitles(command, &slotTitle, &currentTitle))
                out[1] = AskOverwrite(command, currentTitle, SaveSlotLabel(SlotOfSaveCommand(command)).c_str());
            else
                out[0] = SaveWithMessages(static_cast<int>(command)) * 256;
        } else {
            out[0] = code * 256 + 1;
            PopMessage(&out[1], "ゲームデータのロードに失敗しました。", "警告！", 0, kResultPopupKind);
            PlayMenuSound("se003");
        }
    }
    if (g_DIApplication != nullptr)
        g_DIApplication->Poll(kInputAll);
    return (out[0] & 0xFF) != 0;
}

int SaveWithMessages(int command)
{
    if (command < 0)
        return kSaveWriteFailed;
    const int code = SaveToSlot(static_cast<UINT>(command), false, true);
    if (code == kSaveDone) {
        PopMessage(nullptr, SavedMessage(g_SaveData).c_str(), "お知らせ", 0, kResultPopupKind);
        PlayMenuSound("se001");
    } else if (code == kSaveWriteFailed) {
        PopMessage(nullptr, "ゲームデータの保存に失敗しました。", "警告！", 0, kResultPopupKind);
        PlayMenuSound("se003");
    }
    // Codes other than these two come back without a pop-up or a sound.
    return code;
}

void HandleSystemMenuCommand(UINT command)
{
    if (SlotOfLoadCommand(command) < 0 && SlotOfSaveCommand(command) < 0)
        return;
    int out[2] = {0x300, 0};
    DoSaveLoadCommand(command, out);
}
