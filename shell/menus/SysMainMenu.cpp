/*
 * Runs the main system menu and asks the questions before returning to the title or quitting.
 * Callback refuses greyed entries and passes the others to Decide, which opens the save or load
 * list, switches the display mode, sends the main window a message or asks a question.
 * g_SystemMainMenu holds the one open menu, and closing deletes it, often from inside its own
 * callback, so code after a close must not touch the menu.
 */
#include "shell/menus/SysMainMenu.h"

#include "engine/gui/GuiWindow.h"
#include "platform/win32/Messages.h"
#include "shell/DisplayMode.h"
#include "shell/MainWindow.h"
#include "shell/MenuCommands.h"
#include "core/GameMode.h"
#include "core/MenuSound.h"
#include "core/ScriptServices.h"
#include "script/story/MessageWindowState.h"
#include "script/story/StoryScene.h"
#include "shell/menus/Confirmations.h"
#include "shell/menus/MenuDimming.h"
#include "shell/menus/SaveLoadMenu.h"
#include "shell/menus/SystemMenu.h"

namespace {

// AddEntry puts it in the item's flags, and Callback tests it before calling Decide.
constexpr uint32_t kGreyedItem = 0x1; // the menu's own mark: an entry that cannot be chosen
constexpr uint32_t kGreyColor = 0xFF808080;
constexpr UINT kEndGameMessage = 0x40A;

// Stored as item values, so entries are recognised by value and not by their row.
enum Entry : int32_t { kSave = 1, kLoad, kDisplay, kSettings, kTitle, kQuit };

// Returns string literals only; RefreshDisplayModeEntry depends on that when it stores the pointer
// in an item.
const char* DisplayEntryText() { return IsFullscreen() ? "　ウィンドウ表示　" : "フルスクリーン表示"; }

class SYSMAINMENU final : public SYSTEMMENU {
public:
    SYSMAINMENU();
    ~SYSMAINMENU() override;
    void Close() override;
    void Activate() override { FocusWindow(window); }

    GuiWindow* window = nullptr; // null from the window's GUIMSG_DESTROY on
    bool built = false;

private:
    static int32_t Callback(GuiWindow* window, int32_t message, intptr_t param, void* userData);
    void AddEntry(int32_t value, const char* text, bool available);
    void Decide(int32_t value);
};

SYSMAINMENU* g_SystemMainMenu = nullptr;

SYSMAINMENU::SYSMAINMENU() : SYSTEMMENU(kMainMenuKind)
{
    window = CreateGuiWindow(GUI_AUTO, GUI_AUTO, GUI_AUTO, GUI_AUTO, 24, Callback, this, GUIWND_MODAL);
    if (window == nullptr)
        return;
    // The switches are read once, here: a change while the menu is open shows only after it is
    // reopened.
    AddEntry(kSave, "セーブ", g_SystemSaveSwitch != 0);
    AddEntry(kLoad, "ロード", g_SystemLoadSwitch != 0);
    AddEntry(kDisplay, DisplayEntryText(), true);
    AddEntry(kSettings, "環境設定", true);
    AddEntry(kTitle, "タイトルに戻る", g_SystemTitleSwitch != 0);
    AddEntry(kQuit, "ゲーム終了", true);
    window->UpdateLayout();
    FocusWindow(window);
    RegisterDimWindow(window);
    built = true;
}

SYSMAINMENU::~SYSMAINMENU()
{
    if (g_SystemMainMenu == this)
        g_SystemMainMenu = nullptr;
    if (GuiWindow* own = window) {
        // Cleared before the window is destroyed, so the GUIMSG_DESTROY branch does not match and
        // does not try to close the menu again. That branch is then skipped, which is why the
        // unregistering is done here.
        window = nullptr;
        UnregisterDimWindow(own);
        DestroyGuiWindow(own);
    }
}

void SYSMAINMENU::Close()
{
    if (g_SystemMainMenu == this)
        g_SystemMainMenu = nullptr;
    // The object must come from new, and nothing may use it after this.
    delete this;
}

void SYSMAINMENU::AddEntry(int32_t value, const char* text, bool available)
{
    GuiItem item;
    item.flags = GUIITEM_CENTRED | (available ? 0 : static_cast<int32_t>(kGreyedItem));
    item.text = text;
    item.color = available ? 0xFFFFFFFF : kGreyColor;
    item.value = value;
    window->AddItem(item);
}

void SYSMAINMENU::Decide(int32_t value)
{
    switch (value) {
    case kSave:
    // The main menu stays open under the list, which closes it after a finished save or load; a
    // cancel returns to it.
    case kLoad: PlayMenuSound(OpenSaveLoadMenu(value == kSave) ? "se001" : "se003"); return;
    case kDisplay: {
        const bool wasFullscreen = IsFullscreen();
        PlayMenuSound("se001");
        ToggleFullscreen();
        // The entry is relabelled only if the mode really changed.
        if (IsFullscreen() != wasFullscreen)
            RefreshDisplayModeEntry();
        return;
    }
    case kSettings:
        PlayMenuSound("se001");
        FlushInputMessages();
        // Deletes this menu; what follows uses only globals. The settings command is posted, so it
        // is handled after this callback has returned.
        CloseSystemMainMenu();
        PostMessageA(g_MainWindow, WM_COMMAND, ID_CONFIG_SOUND, 0);
        return;
    case kTitle:
        PlayMenuSound("se001");
        FlushInputMessages();
        ConfirmReturnToTitle();
        return;
    case kQuit:
        PlayMenuSound("se001");
        FlushInputMessages();
        // Sent, not posted: the main window has handled WM_CLOSE by the time this returns.
        SendMessageA(g_MainWindow, WM_CLOSE, 0, 0);
        return;
    default: return;
    }
}

int32_t SYSMAINMENU::Callback(GuiWindow* window, int32_t message, intptr_t param, void* userData)
{
    auto* menu = static_cast<SYSMAINMENU*>(userData);
    switch (message) {
    case GUIMSG_DECIDE: {
        const GuiItem* item = param >= 0 ? window->GetItem(static_cast<int>(param)) : nullptr;
        if (item == nullptr)
            return 0;
        if ((item->flags & kGreyedItem) != 0)
            PlayMenuSound("se003");
        else
            menu->Decide(item->value);
        // Decide may have deleted the menu, so only a constant is returned.
        return 1;
    }
    case GUIMSG_CANCEL:
        PlayMenuSound("se002");
        CloseSystemMainMenu();
        return 1;
    case GUIMSG_DESTROY:
        // The window is going without the destructor having asked for it. With window cleared
        // first, the deletion in CloseSystemMainMenu does not destroy it a second time.
        if (menu->window == window) {
            UnregisterDimWindow(window);
            menu->window = nullptr;
            CloseSystemMainMenu();
        }
        return 0;
    default: return 0;
    }
}

} // namespace

bool IsSystemMainMenuOpen() { return g_SystemMainMenu != nullptr; }

bool OpenSystemMainMenu()
{
    // Checked before the old menu is closed, so a refusal leaves an open menu as it was.
    if (!CanOpenSystemMenu())
        return false;
    CloseSystemMainMenu();
    g_SystemMainMenu = new SYSMAINMENU;
    if (!g_SystemMainMenu->built) {
        CloseSystemMainMenu();
        return false;
    }
    return true;
}

bool CloseSystemMainMenu()
{
    SYSMAINMENU* menu = g_SystemMainMenu;
    if (menu == nullptr)
        return false;
    // Cleared before the delete, so a nested call finds no menu and returns false.
    g_SystemMainMenu = nullptr;
    delete menu;
    return true;
}

bool ToggleSystemMainMenu()
{
    // Refuses silently, and for closing as well; "se003" is kept for a menu that fails to open.
    if (!CanOpenSystemMenu())
        return false;
    if (g_SystemMainMenu != nullptr) {
        PlayMenuSound("se002");
        CloseSystemMainMenu();
        return true;
    }
    if (OpenSystemMainMenu()) {
        PlayMenuSound("se001");
        return true;
    }
    PlayMenuSound("se003");
    return false;
}

void OpenSystemMenuOnRequest()
{
    // While a page or a link choice waits the story reads Escape and the
    // right button itself (a page's cancel label, hiding the page, its own
    // menu key); an open screen, the scripts' load screen among them, takes
    // them as its cancel.
    const bool storyTakesThem = g_GameMode == MODE_ADV && (g_WaitingForPlayer != 0 || IsLinkListShown());
    // OpenSystemMainMenu stands last, so it runs only when the other conditions hold. In a battle
    // the story's waiting flags do not count, since storyTakesThem needs MODE_ADV.
    if (!IsSystemMenuOpen() && !storyTakesThem && (g_GameMode == MODE_ADV || g_GameMode == MODE_BATTLE) &&
        OpenSystemMainMenu())
        PlayMenuSound("se001");
}

void RefreshDisplayModeEntry()
{
    // The menu can briefly outlive its window, hence the second test.
    if (g_SystemMainMenu == nullptr || g_SystemMainMenu->window == nullptr)
        return;
    GuiWindow* window = g_SystemMainMenu->window;
    for (int index = 0; index < window->GetItemCount(); ++index) {
        GuiItem* item = window->GetItem(index);
        if (item->value != kDisplay)
            continue;
        item->text = DisplayEntryText(); // a literal: it outlives the item
        window->UpdateLayout();
        return;
    }
}

bool ConfirmReturnToTitle()
{
    // An open quit question also blocks this one, whereas ConfirmQuit looks only for another quit
    // question. The result is true in either case.
    if (IsTitleOrQuitConfirmOpen())
        return true;
    ConfirmAndDo("タイトルに戻ってもよろしいですか？", [] { GetScriptServices().RestartAdv(); }, kResultPopupKind);
    return true;
}

void ConfirmQuit()
{
    if (IsQuitConfirmOpen())
        return;
    // The action only posts the message, so the game's end is handled later from the main window's
    // message queue, not inside the question's own code.
    ConfirmAndDo("本当に終了してもよろしいですか？", [] { PostMessageA(g_MainWindow, kEndGameMessage, 0, 0); },
                 kQuitPopupKind);
}
