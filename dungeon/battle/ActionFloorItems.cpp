// Kinds 10 to 12: an item put down on the actor's cell, picked up from it
// or exchanged with a bag entry.
#include <algorithm>
#include <string>

#include "dungeon/battle/ActionKinds.h"
#include "dungeon/battle/ActionSupport.h"
#include "dungeon/battle/UnitActions.h"
#include "dungeon/message/BattleMessage.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/unit/BattleUnit.h"
#include "effects/DelayEffect.h"
#include "gamedata/BagAccess.h"
#include "gamedata/BtData.h"

namespace {

// An item with this flag, like one whose largest count is below 2, moves into the bag as a single
// new entry instead of being merged piece by piece.
constexpr uint32_t kPickedWhole = 0x08;

// The item unit lying under the actor; null without one.
CBattleUnit* ItemUnder(const CBattleUnit& actor)
{
    // ObjectUnder also returns traps, which can be neither picked up nor exchanged.
    CBattleUnit* object = ObjectUnder(actor);
    return object != nullptr && object->IsItem() ? object : nullptr;
}

// A bag entry leaving the bag takes what it gave the player with it.
void LeaveBag(CBattleUnit* actor, const BtItem& before)
{
    // Has to run once the entry is out of the bag, so that the recalculation no longer finds it
    // there; the caller therefore passes a copy made beforehand.
    if (actor == g_PlayerUnit && before.Has(kItemEquipMarks))
        RecalcPlayerUnit(actor);
}

} // namespace

ActionResult PlayPut(CBtScene* scene, const BtAction& action)
{
    CBattleUnit* actor = action.actor;
    // A negative value would mean the floor slot, which is already on the floor, so it is refused
    // before SlotItem sees it.
    const BtItem* entry = action.value >= 0 ? SlotItem(action.value) : nullptr;
    // A cell holds one object, so a trap underfoot blocks the action just as another item does.
    if (entry == nullptr || ObjectUnder(*actor) != nullptr)
        return {false};
    // Copied because the entry the pointer refers to is about to be taken out of the bag.
    const BtItem before = *entry;
    const BtItem item = g_BtData.TakeToolItem(action.value, -1);
    LeaveBag(actor, before);
    // When no place is found the item returns to the bag, and the turn is spent all the same.
    if (!PlaceItem(item, actor->cellX, actor->cellY, true, 0, 0, false))
        g_BtData.AddToolItem(item);
    return {};
}

ActionResult PlayPickUp(CBtScene* scene, const BtAction& action)
{
    CBattleUnit* actor = action.actor;
    CBattleUnit* object = ItemUnder(*actor);
    if (object == nullptr)
        return {false};
    BtItem taken = object->item;
    // Pieces() gives the number to move, which AddToolItem may accept only in part.
    taken.count = taken.Pieces();
    if (taken.Has(kPickedWhole) || MaxCountOf(taken.id) < 2) {
        // Tested before anything changes, so a refusal leaves both the bag and the floor as they
        // were.
        if (g_BtData.IsToolFull())
            return {false};
        g_BtData.tools.push_back(object->item);
        delete object;
        // Cleared so that the floor slot below is emptied instead of being filled from the deleted
        // unit.
        object = nullptr;
    } else {
        const int32_t added = g_BtData.AddToolItem(taken);
        if (added <= 0)
            return {false};
        // From here the copy holds what was really taken, which is what the log line shows. With 5
        // pieces lying and room for 3, it becomes 3 and the unit on the floor keeps 2.
        taken.count = added;
        object->item.count = object->item.Pieces() - added;
        if (object->item.count < 1) {
            delete object;
            object = nullptr;
        }
    }
    g_BtData.floorItem = object != nullptr ? object->item : BtItem{};
    PlaySeDelayed("sb050", 100, 0.0);
    LogItemLine(scene, "$0%s%s%s を/拾った%s@c", taken, 1, 3);
    return {};
}

ActionResult PlayExchange(CBtScene* scene, const BtAction& action)
{
    CBattleUnit* actor = action.actor;
    CBattleUnit* object = ItemUnder(*actor);
    const BtItem* entry = action.value >= 0 ? SlotItem(action.value) : nullptr;
    if (object == nullptr || entry == nullptr)
        return {false};
    // Both items are copied first: the exchange overwrites the bag slot, and the unit that carried
    // the other item is deleted below.
    const BtItem before = *entry;
    const BtItem picked = object->item;
    const BtItem given = g_BtData.ExchangeTool(action.value, picked);
    LeaveBag(actor, before);
    // The old unit goes before the new one is set on the same cell, since a tile has a single
    // object pointer.
    delete object;
    if (CBattleUnit* unit = CreateBattleUnit(given.id)) {
        unit->SetCell(actor->cellX, actor->cellY);
        unit->item = given;
        unit->SetActionAnime(nullptr, 0, 0, -1);
    }
    g_BtData.floorItem = given;
    PlaySeDelayed("sb050", 100, 0.0);
    const std::string givenName = ItemLogName(given);
    const std::string pickedName = ItemLogName(picked);
    AddSceneLog(scene, FormatBattleMessage("$0%s%s%s と/ $0%s%s%s を/交換した%s@c", "[ffff40]", givenName.c_str(), "[]",
                                           "[ffff40]", pickedName.c_str(), "[]", BattleMessageTail(1, 3)));
    return {};
}
