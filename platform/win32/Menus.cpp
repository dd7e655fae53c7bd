/*
 * Keeps menus, accelerator tables and window menu bars in one shared State, under handles that are
 * counter values and not addresses. Registered resources are templates from which LoadMenuA and
 * LoadAcceleratorsA build fresh objects, so registration has to come first. The State's lock is
 * recursive because some functions call each other while holding it; the backend, the accelerator
 * hook and the command's window are called after it is released. TranslateAcceleratorA turns a key
 * message into WM_COMMAND, reading the modifiers through GetKeyState.
 */
#include "platform/win32/Menus.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win32/Keyboard.h"
#include "platform/win32/ScreenBackend.h"

namespace {

struct MenuItem {
    UINT flags = 0; // MF_ state and kind bits
    UINT id = 0;
    // Null for a plain item or separator. Otherwise it is the handle of another entry in
    // State::menus, which goes when this item or its menu is destroyed.
    HMENU popup = nullptr;
    std::string text;
};

struct Menu {
    std::vector<MenuItem> items;
};

// A menu resource line with its own copy of the text.
struct MenuLine {
    int depth;
    UINT flags;
    UINT id;
    std::string text;
};

struct Resources {
    std::map<WORD, std::vector<MenuLine>> menus;
    std::map<WORD, std::vector<ACCEL>> accelerators;
};

// Menus are made and changed on the main thread, but the lock keeps a
// backend or a test on another thread from seeing a half-built one.
struct State {
    std::recursive_mutex mutex;
    std::map<HMENU, Menu> menus;
    std::map<HACCEL, std::vector<ACCEL>> accelerators;
    std::map<HWND, HMENU> windowMenus;
    // Menus and accelerator tables draw on this one counter, so a menu and a table never share a
    // value; the first handle is 0x20001.
    uintptr_t lastHandle = 0x20000;
    Resources resources;
};

State& Global()
{
    // Made on first use and never freed, so it stays usable while static objects are destroyed at
    // exit.
    static State* state = new State;
    return *state;
}

// The bits ModifyMenuA may change; the kind bits of an item, such as MF_SEPARATOR, keep their
// value.
constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED;

std::atomic<void (*)(const MSG&)> g_acceleratorKeyHook{nullptr};

// The pointer leads into the map, so the lock must be held while it is used. Adding other menus
// leaves it valid, as map nodes do not move; destroying this menu does not.
Menu* FindMenu(State& state, HMENU handle)
{
    auto found = state.menus.find(handle);
    return found != state.menus.end() ? &found->second : nullptr;
}

// By position, or by command anywhere below the menu.
MenuItem* FindItem(State& state, HMENU handle, UINT item, UINT flags)
{
    Menu* menu = FindMenu(state, handle);
    if (menu == nullptr)
        return nullptr;
    // Callers cast a signed position to UINT, so -1 becomes a huge number and fails the bound like
    // any other missing position.
    if ((flags & MF_BYPOSITION) != 0)
        return item < menu->items.size() ? &menu->items[item] : nullptr;
    // The search goes depth first in item order, so of two items with the same id the first one
    // met wins, even if it lies in a pop-up standing before a direct item. A pop-up entry itself
    // is not matched by command, and neither is a separator.
    for (MenuItem& entry : menu->items) {
        if (entry.popup != nullptr) {
            if (MenuItem* inner = FindItem(state, entry.popup, item, flags))
                return inner;
        } else if ((entry.flags & MF_SEPARATOR) == 0 && entry.id == item) {
            return &entry;
        }
    }
    return nullptr;
}

HMENU NewMenu(State& state)
{
    HMENU handle = reinterpret_cast<HMENU>(++state.lastHandle);
    // Indexing the map creates the empty menu, which is all that makes the handle valid.
    state.menus[handle];
    return handle;
}

void NotifyMenuBar(HWND window)
{
    if (platform::ScreenBackend* backend = platform::GetScreenBackend())
        backend->MenuBarChanged(window);
}

bool ModifiersMatch(BYTE flags)
{
    auto held = [](int key) { return (GetKeyState(key) & 0x8000) != 0; };
    // Each modifier has to agree both ways, so an extra one rules the entry out: with FCONTROL
    // alone, Ctrl+S matches but Ctrl+Shift+S does not.
    return held(VK_SHIFT) == ((flags & FSHIFT) != 0) && held(VK_CONTROL) == ((flags & FCONTROL) != 0) &&
           held(VK_MENU) == ((flags & FALT) != 0);
}

} // namespace

void RegisterMenuResource(WORD id, const MenuTemplateItem* items, size_t count)
{
    State& state = Global();
    std::lock_guard lock(state.mutex);
    // Registering an id again replaces its lines; menus already loaded from it have their own
    // items and stay as they are.
    std::vector<MenuLine>& lines = state.resources.menus[id];
    lines.clear();
    for (size_t i = 0; i < count; ++i)
        lines.push_back({items[i].depth, items[i].flags, items[i].id, items[i].text != nullptr ? items[i].text : ""});
}

void RegisterAcceleratorResource(WORD id, const ACCEL* entries, size_t count)
{
    State& state = Global();
    std::lock_guard lock(state.mutex);
    state.resources.accelerators[id].assign(entries, entries + count);
}

HMENU LoadMenuA(HINSTANCE, LPCSTR name)
{
    State& state = Global();
    std::lock_guard lock(state.mutex);
    // The id travels in the pointer's value, so name is never read as a string and only its low 16
    // bits count.
    auto found = state.resources.menus.find(static_cast<WORD>(reinterpret_cast<uintptr_t>(name)));
    if (found == state.resources.menus.end())
        return nullptr;
    HMENU bar = NewMenu(state);
    // Entry d is the menu that takes lines of depth d. A pop-up A at depth 0 gives {bar, A}, and a
    // pop-up B at depth 1 goes into A and gives {bar, A, B}; a following line of depth 0 cuts the
    // list back to {bar} and is added there.
    std::vector<HMENU> openPopups{bar}; // by depth
    for (const MenuLine& line : found->second) {
        // A line with no open pop-up above it fails the whole load: depth 1 right after a plain
        // depth 0 item finds a list of size 1. Destroying the bar also takes the pop-ups made so
        // far, since each was attached as soon as it was made.
        if (line.depth < 0 || static_cast<size_t>(line.depth) >= openPopups.size()) {
            DestroyMenu(bar);
            return nullptr;
        }
        openPopups.resize(line.depth + 1);
        // The pop-up has to exist before the line is appended, because AppendMenuA refuses a
        // handle it cannot find.
        HMENU popup = (line.flags & MF_POPUP) != 0 ? NewMenu(state) : nullptr;
        AppendMenuA(openPopups.back(), line.flags, popup != nullptr ? reinterpret_cast<UINT_PTR>(popup) : line.id,
                    line.text.c_str());
        if (popup != nullptr)
            openPopups.push_back(popup);
    }
    return bar;
}

HMENU CreateMenu()
{
    State& state = Global();
    std::lock_guard lock(state.mutex);
    return NewMenu(state);
}

HMENU CreatePopupMenu() { return CreateMenu(); }

BOOL DestroyMenu(HMENU handle)
{
    State& state = Global();
    std::lock_guard lock(state.mutex);
    Menu* menu = FindMenu(state, handle);
    if (menu == nullptr)
        return FALSE;
    // The handles are copied out first because erasing the menu frees its items. With the menu
    // erased before the recursion, a pop-up that leads back to it finds nothing and stops.
    std::vector<HMENU> popups;
    for (const MenuItem& item : menu->items)
        if (item.popup != nullptr)
            popups.push_back(item.popup);
    state.menus.erase(handle);
    for (HMENU popup : popups)
        DestroyMenu(popup);
    // Windows that had this menu as their bar lose it, so GetMenu does not go on answering a dead
    // handle.
    std::erase_if(state.windowMenus, [handle](const auto& entry) { return entry.second == handle; });
    return TRUE;
}

BOOL IsMenu(HMENU handle)
{
    State& state = Global();
    std::lock_guard lock(state.mutex);
    return FindMenu(state, handle) != nullptr;
}

BOOL AppendMenuA(HMENU handle, UINT flags, UINT_PTR item, LPCSTR text)
{
    State& state = Global();
    std::lock_guard lock(state.mutex);
    Menu* menu = FindMenu(state, handle);
    if (menu == nullptr)
        return FALSE;
    MenuItem entry;
    entry.flags = flags;
    if ((flags & MF_POPUP) != 0) {
        entry.popup = reinterpret_cast<HMENU>(item);
        // Refused before anything is added, so a failed call leaves the menu unchanged.
        if (FindMenu(state, entry.popup) == nullptr)
            return FALSE;
    } else {
        entry.id = static_cast<UINT>(item);
    }
    entry.text = text != nullptr ? text : "";
    menu->items.push_back(std::move(entry));
    return TRUE;
}

BOOL DeleteMenu(HMENU handle, UINT item, UINT flags)
{
    State& state = Global();
    std::lock_guard lock(state.mutex);
    Menu* menu = FindMenu(state, handle);
    if (menu == nullptr)
        return FALSE;
    // end() stands for not found in both branches, so a position past the last item and an unknown
    // id fail alike.
    auto found = menu->items.end();
    if ((flags & MF_BYPOSITION) != 0) {
        if (item < menu->items.size())
            found = menu->items.begin() + item;
    } else {
        found = std::find_if(menu->items.begin(), menu->items.end(),
                             [item](const MenuItem& entry) { return entry.popup == nullptr && entry.id == item; });
    }
    if (found == menu->items.end())
        return FALSE;
    // Read before the erase, which makes the iterator invalid.
    HMENU popup = found->popup;
    menu->items.erase(found);
    if (popup != nullptr)
        DestroyMenu(popup);
    return TRUE;
}

int GetMenuItemCount(HMENU handle)
{
    State& state = Global();
    std::lock_guard lock(state.mutex);
    Menu* menu = FindMenu(state, handle);
    return menu != nullptr ? static_cast<int>(menu->items.size()) : -1;
}

UINT GetMenuItemID(HMENU handle, int position)
{
    State& state = Global();
    std::lock_guard lock(state.mutex);
    MenuItem* item = FindItem(state, handle, static_cast<UINT>(position), MF_BYPOSITION);
    if (item == nullptr || item->popup != nullptr)
        return static_cast<UINT>(-1);
    return (item->flags & MF_SEPARATOR) != 0 ? 0 : item->id;
}

HMENU GetSubMenu(HMENU handle, int position)
{
    State& state = Global();
    std::lock_guard lock(state.mutex);
    MenuItem* item = FindItem(state, handle, static_cast<UINT>(position), MF_BYPOSITION);
    return item != nullptr ? item->popup : nullptr;
}

UINT GetMenuState(HMENU handle, UINT item, UINT flags)
{
    State& state = Global();
    std::lock_guard lock(state.mutex);
    MenuItem* entry = FindItem(state, handle, item, flags);
    return entry != nullptr ? entry->flags : static_cast<UINT>(-1);
}

int GetMenuStringA(HMENU handle, UINT item, LPSTR text, int size, UINT flags)
{
    State& state = Global();
    std::lock_guard lock(state.mutex);
    MenuItem* entry = FindItem(state, handle, item, flags);
    if (entry == nullptr)
        return 0;
    const int length = static_cast<int>(entry->text.size());
    // Without a buffer the answer is the full length, not counting the terminator, so a caller
    // needs that many bytes plus one.
    if (text == nullptr || size <= 0)
        return length;
    // One byte is kept for the terminator: a text of 5 bytes with size 4 copies 3 and answers 3.
    const int copied = std::min(length, size - 1);
    entry->text.copy(text, copied);
    text[copied] = '\0';
    return copied;
}

DWORD CheckMenuItem(HMENU handle, UINT item, UINT check)
{
    State& state = Global();
    std::lock_guard lock(state.mutex);
    // check says both how to find the item (MF_BYPOSITION) and what its new state is. MF_UNCHECKED
    // is 0, so leaving out MF_CHECKED removes the mark.
    MenuItem* entry = FindItem(state, handle, item, check);
    if (entry == nullptr)
        return static_cast<DWORD>(-1);
    const DWORD previous = entry->flags & MF_CHECKED;
    entry->flags = (entry->flags & ~MF_CHECKED) | (check & MF_CHECKED);
    return previous;
}

BOOL EnableMenuItem(HMENU handle, UINT item, UINT enable)
{
    State& state = Global();
    std::lock_guard lock(state.mutex);
    MenuItem* entry = FindItem(state, handle, item, enable);
    if (entry == nullptr)
        return -1;
    const BOOL previous = static_cast<BOOL>(entry->flags & (MF_GRAYED | MF_DISABLED));
    // Both bits are replaced together, so MF_ENABLED, which is 0, clears them: an item with 0x0003
    // becomes 0 and the call answers 3.
    entry->flags = (entry->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return previous;
}

BOOL ModifyMenuA(HMENU handle, UINT item, UINT flags, UINT_PTR newId, LPCSTR text)
{
    State& state = Global();
    std::lock_guard lock(state.mutex);
    MenuItem* entry = FindItem(state, handle, item, flags);
    if (entry == nullptr || entry->popup != nullptr)
        return FALSE;
    entry->flags = (entry->flags & ~kStateBits) | (flags & kStateBits);
    entry->id = static_cast<UINT>(newId);
    entry->text = text != nullptr ? text : "";
    return TRUE;
}

BOOL SetMenu(HWND window, HMENU menu)
{
    if (!IsWindow(window))
        return FALSE;
    {
        State& state = Global();
        std::lock_guard lock(state.mutex);
        // A null menu is accepted and takes the bar away; an unknown handle is refused before the
        // window's entry changes.
        if (menu != nullptr && FindMenu(state, menu) == nullptr)
            return FALSE;
        if (menu != nullptr)
            state.windowMenus[window] = menu;
        else
            state.windowMenus.erase(window);
    }
    NotifyMenuBar(window);
    return TRUE;
}

HMENU GetMenu(HWND window)
{
    State& state = Global();
    std::lock_guard lock(state.mutex);
    auto found = state.windowMenus.find(window);
    return found != state.windowMenus.end() ? found->second : nullptr;
}

BOOL DrawMenuBar(HWND window)
{
    if (!IsWindow(window))
        return FALSE;
    NotifyMenuBar(window);
    return TRUE;
}

HACCEL LoadAcceleratorsA(HINSTANCE, LPCSTR name)
{
    std::vector<ACCEL> entries;
    {
        State& state = Global();
        std::lock_guard lock(state.mutex);
        auto found = state.resources.accelerators.find(static_cast<WORD>(reinterpret_cast<uintptr_t>(name)));
        if (found == state.resources.accelerators.end())
            return nullptr;
        entries = found->second;
    }
    // An empty resource also ends as null, since a count of 0 is refused there.
    return CreateAcceleratorTableA(entries.data(), static_cast<int>(entries.size()));
}

HACCEL CreateAcceleratorTableA(const ACCEL* entries, int count)
{
    if (entries == nullptr || count <= 0)
        return nullptr;
    State& state = Global();
    std::lock_guard lock(state.mutex);
    HACCEL handle = reinterpret_cast<HACCEL>(++state.lastHandle);
    state.accelerators[handle].assign(entries, entries + count);
    return handle;
}

BOOL DestroyAcceleratorTable(HACCEL table)
{
    State& state = Global();
    std::lock_guard lock(state.mutex);
    return state.accelerators.erase(table) != 0 ? TRUE : FALSE;
}

int TranslateAcceleratorA(HWND window, HACCEL table, const MSG* message)
{
    if (message == nullptr || window == nullptr ||
        (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN))
        return 0;
    WORD command = 0;
    {
        State& state = Global();
        std::lock_guard lock(state.mutex);
        auto found = state.accelerators.find(table);
        if (found == state.accelerators.end())
            return 0;
        for (const ACCEL& entry : found->second) {
            // The first match in table order wins, and entries without FVIRTKEY are passed over.
            if ((entry.fVirt & FVIRTKEY) != 0 && entry.key == message->wParam && ModifiersMatch(entry.fVirt)) {
                command = entry.cmd;
                break;
            }
        }
    }
    // Command 0 stands for no match, so an entry whose cmd is 0 leaves the key untaken.
    if (command == 0)
        return 0;
    // Loaded once into a local, so removing the hook on another thread cannot make it null between
    // the test and the call.
    if (auto hook = g_acceleratorKeyHook.load())
        hook(*message);
    // The command runs before this returns, with the menu lock released, so other threads can use
    // menus meanwhile. Command 100 is sent as 0x00010064.
    SendMessageA(window, WM_COMMAND, MAKELONG(command, 1), 0);
    return 1;
}

void SetAcceleratorKeyHook(void (*hook)(const MSG& key)) { g_acceleratorKeyHook = hook; }
