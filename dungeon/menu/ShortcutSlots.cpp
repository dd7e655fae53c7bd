#include "dungeon/menu/ShortcutSlots.h"

#include <iterator>

#include "gamedata/BtData.h"

bool AssignShortcut(int digit, int32_t id)
{
    if (digit < 0 || digit > 9)
        return false;
    // Every slot that held the id is cleared, also a stale second one.
    bool heldByDigit = false;
    for (int slot = 0; slot < static_cast<int>(std::size(g_BtData.shortcuts)); ++slot) {
        if (g_BtData.shortcuts[slot] == id) {
            g_BtData.shortcuts[slot] = 0;
            heldByDigit = heldByDigit || slot == digit;
        }
    }
    if (heldByDigit)
        return false;
    g_BtData.shortcuts[digit] = id;
    return true;
}
