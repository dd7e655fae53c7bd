#include "dungeon/menu/ShortcutSlots.h"

#include "dungeon/PartyQueries.h"
#include "gamedata/BtData.h"

bool AssignShortcut(int digit, int32_t id)
{
    if (digit < 0 || digit > 9)
        return false;
    const int32_t held = FindShortcut(id);
    if (held >= 0)
        g_BtData.shortcuts[held] = 0;
    if (held == digit)
        return false;
    g_BtData.shortcuts[digit] = id;
    return true;
}
