// Menus and accelerator tables, kept in memory. Menu resources are tables the
// program registers under their numeric ids; the screen backend shows a
// window's menu bar from this model and hears when it changes.
#pragma once

#include <cstddef>

#include "platform/win32/Messages.h"

constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;

// Accelerator flags (ACCEL::fVirt).
constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

struct ACCEL {
    BYTE fVirt;
    WORD key;
    WORD cmd;
};

// Resource names are small integers passed as pointers.
inline LPCSTR MAKEINTRESOURCEA(WORD id) { return reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(id)); }

// One line of a menu resource: depth 0 items are the bar's entries, deeper
// items belong to the nearest MF_POPUP line above them with one less depth.
struct MenuTemplateItem {
    int depth;
    UINT flags;
    UINT id;
    LPCSTR text;
};

// Resources: registered once at start-up by the code that owns them.
void RegisterMenuResource(WORD id, const MenuTemplateItem* items, size_t count);
void RegisterAcceleratorResource(WORD id, const ACCEL* entries, size_t count);

HMENU LoadMenuA(HINSTANCE instance, LPCSTR name);
HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and its pop-ups.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// For MF_POPUP, item is the pop-up's HMENU.
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR item, LPCSTR text);
BOOL DeleteMenu(HMENU menu, UINT item, UINT flags);
int GetMenuItemCount(HMENU menu);
// -1 for a pop-up or a missing position; 0 for a separator.
UINT GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);
// The item's MF_ flags, or -1 (as UINT) when it is missing.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuStringA(HMENU menu, UINT item, LPSTR text, int size, UINT flags);
// Both answer the previous state (MF_CHECKED, or MF_GRAYED | MF_DISABLED),
// -1 when the item is missing. By command, pop-ups are searched too.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable);
// Replaces a string item's text and state (MF_GRAYED, MF_DISABLED, MF_CHECKED
// of flags); the new id is newId. False when the item is missing.
BOOL ModifyMenuA(HMENU menu, UINT item, UINT flags, UINT_PTR newId, LPCSTR text);

// Shows the pop-up at the screen point; the chosen item is posted to the
// owner as WM_COMMAND. What shows it is a replaceable handler; with none
// nothing is chosen and the pop-up is only noted for tests. FALSE, nothing
// shown, while the program is quitting (platform::IsQuitPending).
constexpr UINT TPM_CENTERALIGN = 0x0004;
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);

BOOL SetMenu(HWND window, HMENU menu);
HMENU GetMenu(HWND window);
BOOL DrawMenuBar(HWND window);

HACCEL LoadAcceleratorsA(HINSTANCE instance, LPCSTR name);
HACCEL CreateAcceleratorTableA(const ACCEL* entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
// A WM_KEYDOWN or WM_SYSKEYDOWN matching an entry (with the Shift, Ctrl and
// Alt state of GetKeyState) is sent to the window as WM_COMMAND with the
// high word 1; answers whether it was.
int TranslateAcceleratorA(HWND window, HACCEL table, const MSG* message);
// Called by TranslateAcceleratorA with the key message it takes, before the
// command is sent: the command may run a loop of its own, in which the key
// is released. Null removes the hook.
void SetAcceleratorKeyHook(void (*hook)(const MSG& key));

namespace platform {

using PopupMenuHandler = void (*)(HMENU menu, int x, int y, HWND owner);
// Answers the handler it replaces; null goes back to noting only.
PopupMenuHandler SetPopupMenuHandler(PopupMenuHandler handler);
// The pop-up last passed to TrackPopupMenu, or null.
HMENU LastTrackedPopupMenu();

} // namespace platform
