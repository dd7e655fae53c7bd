/*
 * Packs what lies on the player's cell into the party data and reads it back for the field menus,
 * with id 0 standing for nothing there.
 */
#include "dungeon/menu/FloorSlot.h"

#include <cstring>

#include "dungeon/unit/BattleUnit.h"
#include "gamedata/BtData.h"

static_assert(sizeof(UnitStateBlock) == sizeof g_BtData.floorItemExtra);

void FillFloorSlot(const CBattleUnit* item, const CBattleUnit* object, bool canPutDown)
{
    g_BtData.floorItemFlag = canPutDown ? 1 : 0;
    // An empty cell needs a blank item, or the previous cell's item would still be reported
    // underfoot.
    g_BtData.floorItem = item != nullptr ? item->item : BtItem{};
    UnitStateBlock state{};
    if (object != nullptr) {
        state = object->state;
        state.id = object->Id();
    }
    std::memcpy(g_BtData.floorItemExtra, &state, sizeof state);
}

const BtItem* FloorItemUnderfoot()
{
    return g_BtData.floorItem.id != 0 ? &g_BtData.floorItem : nullptr;
}

UnitStateBlock ObjectUnderfoot()
{
    UnitStateBlock state;
    std::memcpy(&state, g_BtData.floorItemExtra, sizeof state);
    return state;
}

bool CanPutDownUnderfoot()
{
    return g_BtData.floorItemFlag != 0;
}
