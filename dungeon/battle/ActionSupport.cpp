/*
 * Carries the steps that several actions have in common, from the item a slot names to the records
 * queued on the scene. Item effects are turned into a BtAction with the item's own values and
 * passed to ResolveAttack, while direct costs are appended as outcomes for the caller to fill in.
 * The party's data in g_BtData and the units on the map hold copies of the same status and floor
 * item, so the helpers here copy between them after a change, and callers must run them in that
 * order.
 */
#include "dungeon/battle/ActionSupport.h"

#include "dungeon/battle/AttackResolution.h"
#include "dungeon/field/BattleField.h"
#include "dungeon/hud/BattleLog.h"
#include "dungeon/message/BattleMessage.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/unit/BattleUnit.h"
#include "dungeon/unit/UnitNames.h"
#include "gamedata/BtData.h"
#include "gamedata/ItemName.h"

namespace {

constexpr int32_t kPoisonMushroom = 5002; // the poison a cursed weapon feeds its wielder
constexpr double kWeaponPrice = -3.0;
constexpr double kWeaponPriceDelay = 0.2;
constexpr uint32_t kHpProtection = 0x1;
// Bit 0x08 of the flag word's top byte: the low bits of the word are the
// worn items' own flags, where 0x08 lets race 10 wear the item.
constexpr uint32_t kMapReveal = 0x08000000;

} // namespace

// The record is already in the queue when it is returned; the caller fills in the changes through
// the reference, before queuing another.
BtOutcome& QueueOutcome(CBtScene* scene, const CBattleUnit* target, double delay)
{
    BtOutcome& outcome = scene->outcomes.emplace_back();
    outcome.SetTarget(target);
    outcome.delay = delay;
    return outcome;
}

void AddSceneLog(const CBtScene* scene, const char* line)
{
    // The line goes in as an argument, not as the format, so a percent sign in a name is printed
    // as it is.
    if (scene != nullptr && scene->battleField != nullptr)
        AddBattleLog(scene->battleField->log, "%s", line);
}

std::string UnitDisplayName(const CBattleUnit& unit) { return BTL_GetItemName(unit.definitionId); }

std::string ItemLogName(const BtItem& item) { return item.GetItemDisplayName(true, false, false); }

void CopyStatusValues(const BtStatus& status, double out[7])
{
    for (int i = 0; i < 7; ++i)
        out[i] = status.param.values[i];
}

bool ResolveItemAction(CBtScene* scene, CBattleUnit* actor, int32_t actionKind, int32_t direction, int32_t itemId,
                       int32_t actionId, int32_t cardIndex, double time)
{
    const ITEMINFO* info = g_BtData.FindItemInfo(itemId);
    // An unknown item resolves nothing and returns false.
    if (info == nullptr)
        return false;
    // With the poison of item 5002 and action id 1003, the values come from the mushroom but the
    // action is the weapon's; with 0 it would be the mushroom's own skill.
    BtAction action = MakeAction(actionKind, actor, direction, actionId != 0 ? actionId : info->skill);
    action.member = itemId;
    action.cardIndex = cardIndex;
    double values[7];
    for (int i = 0; i < 7; ++i)
        values[i] = info->param.values[i];
    return ResolveAttack(scene, action, values, time, false, true);
}

BtItem* SlotItem(int32_t slot)
{
    // The size is cast to a signed type so that -1 counts as below it and reaches GetToolItem as
    // the floor slot; an unsigned comparison would refuse it.
    if (slot >= static_cast<int64_t>(g_BtData.tools.size()))
        return nullptr;
    BtItem* item = g_BtData.GetToolItem(slot);
    // An id of 0 marks an empty slot, so callers need only test for null.
    return item != nullptr && item->id != 0 ? item : nullptr;
}

CBattleUnit* ObjectUnder(const CBattleUnit& unit)
{
    if (g_CurrentMap == nullptr)
        return nullptr;
    const RogueTile* tile = g_CurrentMap->TileAt(unit.cellX, unit.cellY);
    return tile != nullptr ? tile->object : nullptr;
}

void SyncFloorObject(const CBattleUnit& actor)
{
    CBattleUnit* object = ObjectUnder(actor);
    // A trap underfoot is left alone, whatever the floor slot holds.
    if (object == nullptr || !object->IsItem())
        return;
    if (g_BtData.floorItem.id != 0)
        object->item = g_BtData.floorItem;
    else
        delete object;
}

// RecalcPlayerStatus works on the party's copy, so the unit's status is copied in first and the
// result copied out last.
void RecalcPlayerUnit(CBattleUnit* player)
{
    g_BtData.player = player->status;
    g_BtData.RecalcPlayerStatus(player->Id());
    player->status = g_BtData.player;
}

bool RevealsMap(const CBattleUnit& player) { return (player.status.equipFlags & kMapReveal) != 0; }

bool IsHpProtected(const CBattleUnit& unit) { return (unit.status.equipFlags & kHpProtection) != 0; }

void FeedWeaponPoison(CBtScene* scene, CBattleUnit* wielder, int32_t effectActionId)
{
    ResolveItemAction(scene, wielder, kActionUse, wielder->GetDir(), kPoisonMushroom, effectActionId, 0, 0.0);
}

void PayWeaponPrice(CBtScene* scene, CBattleUnit* wielder, int32_t effectActionId)
{
    FeedWeaponPoison(scene, wielder, effectActionId);
    // A protected wielder is still poisoned and still gets a record, with a change of 0 instead of
    // -3.
    QueueOutcome(scene, wielder, kWeaponPriceDelay).hpChange = IsHpProtected(*wielder) ? 0.0 : kWeaponPrice;
}
