/*
 * Keeps two tables of held keys, one written as events arrive and one moved on as key messages are
 * taken, and answers the two key-state queries from them. RecordKeyEvent writes the first alone,
 * FollowInputMessage the second alone, and SetKeyHeld and ReleaseAllKeys write both, so the tables
 * can differ while a key message still waits. Entries are separate atomics, so a read needs no
 * lock, but clearing a table is not one atomic step.
 */
#include "platform/win32/Keyboard.h"

#include <array>
#include <atomic>

#include "platform/win32/Messages.h"

namespace {

using KeyTable = std::array<std::atomic<bool>, 256>;

KeyTable g_heldNow{};         // as the events come
KeyTable g_heldByMessages{};  // as the key messages are taken

constexpr int kRightShiftScanCode = 0x36;

bool Held(const KeyTable& table, int virtualKey)
{
    // The range test comes first, so a code outside 0 to 255 reads as released instead of indexing
    // past the table.
    return virtualKey >= 0 && virtualKey < 256 && table[virtualKey].load();
}

SHORT StateIn(const KeyTable& table, int virtualKey)
{
    // With only VK_RSHIFT (0xA1) held, VK_SHIFT reads as held and VK_LSHIFT does not.
    bool held = Held(table, virtualKey);
    switch (virtualKey) {
    case VK_SHIFT: held = held || Held(table, VK_LSHIFT) || Held(table, VK_RSHIFT); break;
    case VK_CONTROL: held = held || Held(table, VK_LCONTROL) || Held(table, VK_RCONTROL); break;
    case VK_MENU: held = held || Held(table, VK_LMENU) || Held(table, VK_RMENU); break;
    default: break;
    }
    return held ? static_cast<SHORT>(0x8000) : 0;
}

void Set(KeyTable& table, int virtualKey, bool held)
{
    if (virtualKey > 0 && virtualKey < 256)
        table[virtualKey] = held;
}

void Clear(KeyTable& table)
{
    for (auto& key : table)
        key = false;
}

// A key message names Shift, Ctrl and Alt plainly; its scan code and
// extended-key flag tell the left key from the right one.
int SidedKey(WPARAM key, LPARAM lParam)
{
    // Shift is told by its scan code below because the right Shift key does not set this flag.
    const bool extended = ((lParam >> 24) & 1) != 0;
    switch (key) {
    case VK_SHIFT: return ((lParam >> 16) & 0xFF) == kRightShiftScanCode ? VK_RSHIFT : VK_LSHIFT;
    case VK_CONTROL: return extended ? VK_RCONTROL : VK_LCONTROL;
    case VK_MENU: return extended ? VK_RMENU : VK_LMENU;
    default: return static_cast<int>(key);
    }
}

} // namespace

SHORT GetKeyState(int virtualKey) { return StateIn(g_heldByMessages, virtualKey); }

SHORT GetAsyncKeyState(int virtualKey) { return StateIn(g_heldNow, virtualKey); }

namespace platform {

void RecordKeyEvent(int virtualKey, bool held) { Set(g_heldNow, virtualKey, held); }

void SetKeyHeld(int virtualKey, bool held)
{
    Set(g_heldNow, virtualKey, held);
    Set(g_heldByMessages, virtualKey, held);
}

void ReleaseAllKeys()
{
    Clear(g_heldNow);
    Clear(g_heldByMessages);
}

void FollowInputMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: Set(g_heldByMessages, SidedKey(wParam, lParam), true); break;
    case WM_KEYUP:
    case WM_SYSKEYUP: Set(g_heldByMessages, SidedKey(wParam, lParam), false); break;
    case WM_KILLFOCUS:
    case WM_SETFOCUS: Clear(g_heldByMessages); break;
    case WM_ACTIVATEAPP:
        if (wParam == 0)
            Clear(g_heldByMessages);
        break;
    default: break;
    }
}

} // namespace platform
