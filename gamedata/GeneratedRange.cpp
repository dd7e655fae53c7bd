/*
 * Counts an item kind's default attribute slots that hold a nonzero code.
 */
#include "gamedata/GeneratedRange.h"

int CountUsedAttrSlots(const ITEMINFO& item)
{
    int used = 0;
    for (const BtItemAttr& slot : item.attrs) {
        if (slot.code != 0)
            ++used;
    }
    return used;
}
