/*
 * Works out how far the player sees and records it in the field, the map and the flags of items
 * and traps. RefreshVisibility stores the sight range first, because IsInSight measures against
 * that stored value, then uncovers the map and marks what has come into sight. It only adds marks;
 * SetObjectsVisible can also clear them, and SetMapRevealed uses it to show or hide the whole
 * floor.
 */
#include "dungeon/field/BattleField.h"
#include "dungeon/floor/RogueMap.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/stage/SceneSight.h"
#include "dungeon/unit/BattleUnit.h"
#include "gamedata/BtData.h"
#include "gamedata/SkillRecords.h"
#include "script/ScriptConstants.h"

namespace {

void SetRevealed(CBattleUnit& trap, bool on)
{
    trap.state.flags = on ? (trap.state.flags | kStateRevealed) : (trap.state.flags & ~kStateRevealed);
}

} // namespace

int32_t BaseSightRange()
{
    const CBattleUnit* player = g_PlayerUnit;
    return player != nullptr && player->Id() == RACE_KAEDE && g_BtData.playerNum == 1 ? 1 : 2;
}

int32_t SightRange(const CBtScene& scene)
{
    if ((scene.flags & kSceneFloorRevealed) != 0)
        return kWholeFloorSight;
    if (g_CameraTargetUnit != nullptr && g_CameraTargetUnit->IsOnRoomCell())
        return 4;
    return BaseSightRange();
}

bool IsTrapVisibleByDefinition(const CBattleUnit& trap) { return trap.trapInfo != nullptr && trap.trapInfo->first != 0; }

bool CBtScene::IsInSight(const CBattleUnit* unit) const
{
    const CBattleUnit* player = g_PlayerUnit;
    if (unit == nullptr || player == nullptr)
        return false;
    // Sharing a room overrides the range, so a unit at the far end of a large room is in sight.
    // Room numbers of 0 or below never match.
    if (player->IsOnRoomCell() && player->GetRoom() > 0 && player->GetRoom() == unit->GetRoom())
        return true;
    const int32_t range = battleField != nullptr ? battleField->enemyMarkRadius : BaseSightRange();
    return GetUnitDistance(*player, *unit) <= range;
}

void CBtScene::RefreshVisibility()
{
    if (battleField == nullptr)
        return;
    battleField->enemyMarkRadius = SightRange(*this);
    const CBattleUnit* player = g_PlayerUnit;
    if (player == nullptr)
        return;
    if (RogueMap* map = battleField->map; map != nullptr) {
        map->RevealAround(player->cellX, player->cellY, 1);
        if (player->IsOnRoomCell())
            map->RevealRoom(player->GetRoom());
    }
    for (CBtUnit* entry : g_UnitList) {
        auto* unit = static_cast<CBattleUnit*>(entry);
        if (unit->IsItem()) {
            if (IsInSight(unit))
                unit->item.flags |= kItemSeen;
        } else if (unit->IsTrap() && !unit->IsDormant()) {
            const bool underfoot = unit->cellX == player->cellX && unit->cellY == player->cellY;
            // Standing on a trap reveals it whatever its definition says, but the test above has
            // already left out dormant ones.
            if ((flags & kSceneTrapsRevealed) != 0 || underfoot || (IsTrapVisibleByDefinition(*unit) && IsInSight(unit)))
                SetRevealed(*unit, true);
        }
    }
}

// Items follow shown without exception. Hiding clears the mark of every trap, while showing
// without all marks just those visible by definition and not dormant.
void CBtScene::SetObjectsVisible(bool shown, bool all)
{
    for (CBtUnit* entry : g_UnitList) {
        auto* unit = static_cast<CBattleUnit*>(entry);
        if (unit->IsItem())
            unit->item.flags = shown ? (unit->item.flags | kItemSeen) : (unit->item.flags & ~kItemSeen);
        else if (unit->IsTrap() && (!shown || all || (IsTrapVisibleByDefinition(*unit) && !unit->IsDormant())))
            SetRevealed(*unit, shown);
    }
}

void CBtScene::SetMapRevealed(bool on, bool all)
{
    flags = on ? (flags | kSceneFloorRevealed) : (flags & ~kSceneFloorRevealed);
    if (RogueMap* map = battleField != nullptr ? battleField->map : nullptr; map != nullptr) {
        if (on)
            map->RevealAll();
        else
            map->HideAll();
    }
    SetObjectsVisible(on, all);
    // What the player can see from the present cell is uncovered again. The scene flag is already
    // cleared, so SightRange gives the normal range.
    if (!on)
        RefreshVisibility();
}
