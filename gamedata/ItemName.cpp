/*
 * Copies an object's fixed-width name field into a static buffer and ends it with a zero.
 */
#include "gamedata/ItemName.h"

#include <cstring>
#include <string_view>

#include "engine/system/Log.h"
#include "gamedata/BtData.h"
#include "gamedata/RecordText.h"

const char* BTL_GetItemName(int id)
{
    // One byte more than the field, for the zero after a full-width name.
    static char name[sizeof(UNITINFO::name) + 1];
    name[0] = '\0';
    const UNITINFO* unit = g_BtData.FindUnitInfo(id);
    if (unit == nullptr) {
        LogPrintf("BTL_GetItemName: no object has the id %d.", id);
        return name;
    }
    const std::string_view text = FieldText(unit->name);
    std::memcpy(name, text.data(), text.size());
    name[text.size()] = '\0';
    return name;
}
