/*
 * Shows the paged slot list and hands the chosen slot to one of two owners. The window callback of
 * BASE_SAVELOADMENU changes pages itself and passes slots and cancels to OnSelect; a true answer
 * runs the onClose closure through Finish. SAVELOADMENU carries the choice out with
 * DoSaveLoadCommand and may be deleted during that call, so it compares g_SaveLoadMenu with itself
 * before going on. SCRIPT_SAVELOADMENU only sets two script variables, then waits in
 * g_ClosedScriptScreens until DeleteClosedScriptScreens runs.
 */
#include "shell/menus/SaveLoadMenu.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/gui/GuiWindow.h"
#include "engine/input/DIApplication.h"
#include "platform/win32/Clock.h"
#include "core/MenuSound.h"
#include "core/SaveSlots.h"
#include "core/ScriptServices.h"
#include "shell/menus/MenuDimming.h"
#include "shell/menus/SaveLoadCommands.h"
#include "shell/menus/SysMainMenu.h"
#include "shell/menus/SystemMenu.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kMarked = 0xFF7FF4FF;
constexpr uint32_t kGrey = 0xFF808080;
constexpr int kPageCount = 10;
// Negative, so that page rows never collide with slot numbers: page 3 is stored as -997, and the
// callback gets 3 back by subtracting the base.
constexpr int kPageRowBase = -1000; // a page row's value: page + this

bool NewerThan(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    const auto key = [](const SYSTEMTIME& t) {
        // Fields run from year down to millisecond, so the tuples compare as times; wDayOfWeek is
        // left out because it would spoil that order.
        return std::make_tuple(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
    };
    return key(a) > key(b);
}

// The player slot saved last, or -1.
int NewestSlot()
{
    int newest = -1;
    // The comparison is strict, so of two slots with the same time the lower one wins.
    for (int slot = 0; slot < kPlayerSlotCount; ++slot)
        if (GetSaveSlot(slot).present && (newest < 0 || NewerThan(GetSaveSlot(slot).saved, GetSaveSlot(newest).saved)))
            newest = slot;
    return newest;
}

// Owns its window. Derived constructors call Build and must check its result, since window stays
// null when it fails.
class BASE_SAVELOADMENU {
public:
    BASE_SAVELOADMENU(bool saving, std::function<void(int)> closer) : save(saving), onClose(std::move(closer)) {}
    virtual ~BASE_SAVELOADMENU()
    {
        // Clearing window first makes the GUIMSG_DESTROY branch of Callback find no match, so it
        // leaves the half-destroyed list alone.
        if (GuiWindow* own = window) {
            window = nullptr;
            DestroyGuiWindow(own);
        }
    }
    BASE_SAVELOADMENU(const BASE_SAVELOADMENU&) = delete;
    BASE_SAVELOADMENU& operator=(const BASE_SAVELOADMENU&) = delete;

    // A slot was chosen (-1: cancelled); true when the list is done.
    virtual bool OnSelect(int slot) = 0;

    bool Build()
    {
        window = CreateGuiWindow(GUI_AUTO, GUI_AUTO, GUI_AUTO, GUI_AUTO, 18, Callback, this, GUIWND_MODAL);
        if (window == nullptr)
            return false;
        LOGFONTA font = GetGuiDefaultFont();
        font.lfHeight = 16;
        window->SetFont(font);
        ScanSaveSlots(nullptr, false);
        const int newest = NewestSlot();
        // Opens at the newest save: slot 37 gives page 3 with the cursor on 37. Without any save
        // it is page 0 and -1, which matches no row.
        ShowPage(newest >= 0 ? newest / 10 : 0, newest);
        built = true;
        return true;
    }

    GuiWindow* window = nullptr; // null from the window's GUIMSG_DESTROY on
    bool built = false;

protected:
    bool save;
    std::function<void(int)> onClose;

private:
    void AddRow(const std::string& text, int32_t value, int32_t flags, uint32_t color)
    {
        GuiItem item;
        item.text = text.c_str();
        item.value = value;
        item.flags = flags;
        item.color = color;
        window->AddItem(item);
    }

    // Saving may go to any slot; loading needs one that holds data.
    bool Enabled(int slot) const { return save || GetSaveSlot(slot).present; }

    void AddSlot(int slot, uint32_t color)
    {
        AddRow(SaveSlotLabel(slot), slot, Enabled(slot) ? 0 : GUIITEM_DISABLED, Enabled(slot) ? color : kGrey);
    }

    // Rebuilds all rows: ten page headings, with the ten slots of the current page directly under
    // its heading. For page 3 the headings 0 to 3 are rows 0 to 3, slots 30 to 39 are rows 4 to
    // 13, and the other headings follow. The current heading is disabled, so choosing it only
    // plays the refusal sound.
    void ShowPage(int shown, int cursorSlot)
    {
        static const char* const kNumbers[kPageCount] = {"１", "２", "３", "４", "５", "６", "７", "８", "９", "１０"};
        // Set before PlaceCursor, which takes the range of slots on show from it.
        page = shown;
        window->ClearItems();
        for (int row = 0; row < kPageCount; ++row) {
            char text[64];
            std::snprintf(text, sizeof text, save ? "セーブ項目 %s" : "ロード項目 %s", kNumbers[row]);
            const bool current = row == page;
            AddRow(text, row + kPageRowBase, current ? GUIITEM_DISABLED : 0, current ? kMarked : kWhite);
            if (current)
                for (int slot = page * 10; slot < page * 10 + 10; ++slot)
                    AddSlot(slot, kWhite);
        }
        if (!save) {
            AddSlot(kSystemSaveSlot, kMarked);
            AddSlot(kSuspendSlot, kMarked);
        }
        window->UpdateLayout();
        PlaceCursor(cursorSlot);
    }

    // Prefers the row of the given slot if it is enabled, then the first enabled slot of the page,
    // then row 0. Row 0 is a page heading, so a target of 0 can also mean that no slot has been
    // found yet. When loading page 3 with slots 30 and 31 empty and 32 filled, a slot of -1 puts
    // the cursor on row 6.
    void PlaceCursor(int slot)
    {
        int target = 0;
        for (int index = 0; index < window->GetItemCount(); ++index) {
            const GuiItem* item = window->GetItem(index);
            if (item->value == slot && window->IsItemEnabled(index)) {
                target = index;
                break;
            }
            if (target == 0 && item->value >= page * 10 && item->value < page * 10 + 10 &&
                window->IsItemEnabled(index))
                target = index;
        }
        window->SetCursor(target);
    }

    // The closer may delete the list, and with it its own closure: a copy
    // runs, so that nothing of the list is used once it has gone.
    static void Finish(BASE_SAVELOADMENU* list)
    {
        const std::function<void(int)> close = list->onClose;
        close(0);
    }

    static int32_t Callback(GuiWindow* window, int32_t message, intptr_t param, void* userData)
    {
        auto* list = static_cast<BASE_SAVELOADMENU*>(userData);
        switch (message) {
        case GUIMSG_DECIDE: {
            const GuiItem* item = param >= 0 ? window->GetItem(static_cast<int>(param)) : nullptr;
            if (item == nullptr)
                return 0;
            if (!window->IsItemEnabled(static_cast<int>(param))) {
                PlayMenuSound("se003");
            } else if (item->value < 0) {
                PlayMenuSound("se001");
                // ShowPage clears the rows, item's among them; the value is read before that and
                // item is not used afterwards.
                list->ShowPage(item->value - kPageRowBase, -1);
            } else if (list->OnSelect(item->value)) {
                // Reached only when OnSelect returns true. After false the list may already be
                // deleted, so the callback goes straight to its return.
                Finish(list);
            }
            return 1;
        }
        case GUIMSG_CANCEL:
            PlayMenuSound("se002");
            if (list->OnSelect(-1))
                Finish(list);
            return 1;
        case GUIMSG_DESTROY:
            // True only when the window goes without the list's destructor having started it; the
            // list then forgets the window and will not destroy it again.
            if (list->window == window) {
                UnregisterDimWindow(window);
                list->window = nullptr;
            }
            return 0;
        default: return 0;
        }
    }

    int page = -1;
};

// The system menu's list. Of its OnSelect results only a cancel is true; after a choice it closes
// itself, together with the main menu, or stays open.
class SAVELOADMENU final : public SYSTEMMENU, public BASE_SAVELOADMENU {
public:
    explicit SAVELOADMENU(bool saving);
    ~SAVELOADMENU() override;
    void Activate() override { FocusWindow(window); }
    bool OnSelect(int slot) override;
    bool OnResult(int result, int id) override;

private:
    // Deletes this object in its second call, so callers must return at once without touching a
    // member.
    void CloseWithMainMenu()
    {
        CloseSystemMainMenu();
        CloseSaveLoadMenu();
    }

    // Id of the overwrite question whose answer is awaited; OnResult turns down other ids.
    int pendingChild = 0;
    // Set once a failed load has shown its pop-up: the next result, whatever its id, closes both
    // menus.
    bool closeWithMenus = false;
};

SAVELOADMENU* g_SaveLoadMenu = nullptr;

SAVELOADMENU::SAVELOADMENU(bool saving)
    : SYSTEMMENU(kSaveLoadListKind), BASE_SAVELOADMENU(saving, [](int) { CloseSaveLoadMenu(); })
{
    if (Build()) {
        FocusWindow(window);
        RegisterDimWindow(window);
    }
}

SAVELOADMENU::~SAVELOADMENU()
{
    // CloseSaveLoadMenu has already cleared the pointer; this covers a deletion that comes from
    // elsewhere.
    if (g_SaveLoadMenu == this)
        g_SaveLoadMenu = nullptr;
    // Has to happen here: the base destructor clears window before destroying it, so Callback will
    // skip its own unregistering.
    if (window != nullptr)
        UnregisterDimWindow(window);
}

bool SAVELOADMENU::OnSelect(int slot)
{
    // A cancel closes this list alone and leaves the main menu open.
    if (slot < 0)
        return true;
    // Slot 7 becomes 40207 for a load and 40407 for a save.
    const UINT command = (save ? kSaveCommandBase : kLoadCommandBase) + static_cast<UINT>(slot);
    // Both values matter, since DoSaveLoadCommand does not write both on every path: out[1] must
    // start at 0 to mean that no child was opened.
    int out[2] = {0x300, 0};
    const bool wasLoad = DoSaveLoadCommand(command, out);
    // A load resets the story scene, which closes every system menu, this
    // list among them: nothing of it may be touched then.
    if (g_SaveLoadMenu != this)
        return false;
    // Drops the load mark in the low byte: 0x201 gives code 2.
    const int code = out[0] >> 8;
    if (wasLoad) {
        if (out[1] != 0) {
            closeWithMenus = true;
            return false;
        }
        CloseWithMainMenu();
        return false;
    }
    if (out[1] != 0) {
        pendingChild = out[1];
        return false;
    }
    // These codes keep the list open for another choice; 2 is a failed write. Other codes, such as
    // that of a finished save, close both menus.
    if (code == 1 || code == 2 || code == 5)
        return false;
    CloseWithMainMenu();
    return false;
}

bool SAVELOADMENU::OnResult(int result, int id)
{
    if (closeWithMenus) {
        CloseWithMainMenu();
        return true;
    }
    if (id != pendingChild)
        return false;
    // Cleared before the close below, which deletes this object.
    pendingChild = 0;
    // As in OnSelect, some results keep the list: 2 and 5 leave it open after the question.
    if (result != 2 && result != 5)
        CloseWithMainMenu();
    return true;
}

// The scripts' screens. A screen closes from inside its own window's
// callback, so a closed screen only leaves its holder and hides; it is
// deleted, window and all, on the next pass of the menu gate.
class SCRIPT_SAVELOADMENU;
std::vector<std::unique_ptr<SCRIPT_SAVELOADMENU>> g_ClosedScriptScreens;

void RetireScriptScreen(SCRIPT_SAVELOADMENU** holder);

class SCRIPT_SAVELOADMENU final : public BASE_SAVELOADMENU {
public:
    // The closure captures the holder's address, not the screen, so that RetireScriptScreen can
    // empty the holder.
    SCRIPT_SAVELOADMENU(bool saving, SCRIPT_SAVELOADMENU** holder)
        : BASE_SAVELOADMENU(saving, [holder](int) { RetireScriptScreen(holder); })
    {
        if (Build())
            FocusGuiWindow(window);
    }

    // Neither saves nor loads. Slot 7 in the load list sets Result to 7 and Code to 40207; a
    // cancel sets both to -1. It returns true every time, so any answer closes the screen.
    bool OnSelect(int slot) override
    {
        ScriptServices& script = GetScriptServices();
        script.SetVar("Result", slot < 0 ? -1 : slot);
        script.SetVar("Code", slot < 0 ? -1 : static_cast<int>((save ? kSaveCommandBase : kLoadCommandBase) + slot));
        return true;
    }
};

SCRIPT_SAVELOADMENU* g_LoadMenuSP = nullptr;
SCRIPT_SAVELOADMENU* g_SaveMenuSP = nullptr;

void RetireScriptScreen(SCRIPT_SAVELOADMENU** holder)
{
    // Emptying the holder first makes the screen count as closed at once, and a second call finds
    // null and returns.
    SCRIPT_SAVELOADMENU* screen = std::exchange(*holder, nullptr);
    if (screen == nullptr)
        return;
    // The window's own callback forgets it when it goes.
    if (screen->window != nullptr) {
        screen->window->m_flags |= GUIWND_HIDDEN | GUIWND_NOCURSOR;
        screen->window->ReleaseFocus();
    }
    g_ClosedScriptScreens.emplace_back(screen);
    // The key or button that closed it (Backspace, Escape, the right button)
    // counts as held, so that the story does not take it again as its
    // system-menu key.
    FlushInputMessages();
    if (g_DIApplication != nullptr)
        g_DIApplication->Poll(kInputAll);
}

void OpenScriptScreen(SCRIPT_SAVELOADMENU** holder, bool saving)
{
    // Deletes the previous screen outright instead of retiring it, so this must not run inside
    // that screen's own callback.
    delete *holder;
    *holder = new SCRIPT_SAVELOADMENU(saving, holder);
    // A screen without a window is dropped, which leaves the holder null.
    if (!(*holder)->built) {
        delete *holder;
        *holder = nullptr;
    }
}

// The story's reset (also at shutdown, before the toolkit goes) ends the
// screen and any closed one still waiting.
void CloseScriptScreen(SCRIPT_SAVELOADMENU** holder)
{
    delete *holder;
    *holder = nullptr;
    // The waiting list is shared, so closing either screen also deletes retired screens of the
    // other kind.
    g_ClosedScriptScreens.clear();
}

} // namespace

bool OpenSaveLoadMenu(bool save)
{
    CloseSaveLoadMenu();
    g_SaveLoadMenu = new SAVELOADMENU(save);
    // The constructor cannot return a failure, so built tells whether there is a window.
    if (!g_SaveLoadMenu->built) {
        CloseSaveLoadMenu();
        return false;
    }
    return true;
}

void CloseSaveLoadMenu()
{
    SAVELOADMENU* list = g_SaveLoadMenu;
    // Cleared before the delete, so that code running during destruction sees no open list. With
    // no list open the call does nothing.
    g_SaveLoadMenu = nullptr;
    delete list;
}

void OpenLoadMenuSP() { OpenScriptScreen(&g_LoadMenuSP, false); }
void OpenSaveMenuSP() { OpenScriptScreen(&g_SaveMenuSP, true); }
void CloseLoadMenuSP() { CloseScriptScreen(&g_LoadMenuSP); }
void CloseSaveMenuSP() { CloseScriptScreen(&g_SaveMenuSP); }
// Turns false as soon as the screen is retired, even though its hidden window still exists.
bool IsLoadMenuSPOpen() { return g_LoadMenuSP != nullptr; }
void DeleteClosedScriptScreens() { g_ClosedScriptScreens.clear(); }
