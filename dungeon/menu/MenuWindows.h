// What the dungeon and town menus share: the chain of live menus, the side
// windows beside them (info, status, log), the status snapshot the preview
// compares against, and the menu sounds.
#pragma once

#include <cstdint>

#include "gamedata/BtStatus.h"

class GuiWindow;
class MenuManager;

extern MenuManager* g_MenuInfoWindow;
extern MenuManager* g_MenuStatusWindow;
extern MenuManager* g_MenuLogWindow;
// The player's status when the status window opened.
extern BtStatus g_MenuStatusSnapshot;

// Deletes every menu, oldest first, then forgets the info and status windows.
void CloseAllMenus();
void CloseMenuInfoWindow();
void CloseMenuLogWindow();
// Any menu open (the player's turn waits meanwhile).
bool IsAnyMenuOpen();
bool IsLogWindowOpen();
// Clears the side-window pointers that name the menu (called as it goes).
void ForgetMenuSideWindow(const MenuManager* menu);
// "se001" accepted, "se002" cancelled, "se003" refused with a message.
void PlayMenuSe(const char* name);

// Info window kinds: 0 the floor's name, 1 the storehouse's fill, 5, 6, 7
// the bag's fill; other kinds open nothing and give null.
GuiWindow* OpenMenuInfoWindow(int32_t kind);
// A one-row message child of parent at grid (column, row), closed by
// decide or cancel, which hand the focus back to the parent.
GuiWindow* OpenMenuMessage(const char* text, MenuManager* parent, int32_t column, int32_t row);
