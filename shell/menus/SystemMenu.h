// The in-game system menus (main menu, save and load lists, pop-up messages,
// confirmations): objects of one family on top of whatever the game was
// doing. While one exists the program is in mode 0: the game picture stands
// still behind a dimmed copy, the windows, balloons and sprites of the game
// sleep, and the menus alone take input.
#pragma once

#include <list>

#include "platform/win32/Types.h"
#include "core/SystemSwitches.h"

class GuiWindow;

enum SystemMenuKind : int {
    kPlainMenuKind = 0,   // pop-up or confirmation
    kMainMenuKind = 1,    // the main system menu
    kSaveLoadListKind = 2,
    kResultPopupKind = 3, // the return-to-title question and the save and load results
    kQuitPopupKind = 4,   // the quit question
};

class SYSTEMMENU {
public:
    explicit SYSTEMMENU(int kind);
    virtual ~SYSTEMMENU();
    SYSTEMMENU(const SYSTEMMENU&) = delete;
    SYSTEMMENU& operator=(const SYSTEMMENU&) = delete;

    // A child menu of that id finished with that result; true when taken.
    virtual bool OnResult(int result, int id);
    virtual void Close();
    // The newest menu again after a newer one went.
    virtual void Activate();
    // Shows the menu's own window (null once it went), gives it the focus
    // and refreshes the dimming.
    virtual void FocusWindow(GuiWindow* window);
    // Once a frame; true stops the pass over the older menus.
    virtual bool Update(double* step);
    // A main-window message; true stops the pass over the older menus.
    virtual bool HookMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // Tells the older menus, newest first, until one takes it. Called from
    // a destructor: the menu leaves the list and mode 0 first.
    void BroadcastResult(int result);

    const int kind;
    const int id; // never 0: children report to their parents by it

private:
    // Leaves mode 0's count and the list, once.
    void LeaveMenus();

    bool left = false;
};

// Newest last.
extern std::list<SYSTEMMENU*> g_SystemMenuList;

void CloseAllSystemMenus();
// A menu is open, or the scripts' load screen is.
bool IsSystemMenuOpen();
bool IsSystemMenuKindOpen(int kind);
bool IsTitleOrQuitConfirmOpen();
bool IsQuitConfirmOpen();
// Whether the main menu may open now (or, alone, close by its key).
bool CanOpenSystemMenu();

// The frame tick's gate: false when the menus took this frame's update.
bool UpdateSystemMenu(double* step);
// The main window's messages to the open menus; always 1.
LRESULT DispatchSystemMenuMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Drops pending key and mouse-button messages, so that input meant for a
// menu does not reach the game.
void FlushInputMessages();

// Installs mode 0's row (the dimmed picture and the message dispatch) and
// the system menus' services for the code below the shell.
void InstallSystemMenuMode();
void InstallSystemMenuServices();

// The input state after a menu opened or closed: the key that did it counts
// as held, the queue is drained.
void ResetMenuInput();
