/*
 * Carries out a unit's leave request: the unit rises, is set down on a random cell, and the log
 * gets a line about it. The moves are queued on the unit with durations, so the function returns
 * while they still play, and the scene's wait time covers them. The request flags are cleared at
 * the end even when the unit is already gone.
 */
#include "dungeon/battle/UnitDeparture.h"

#include <algorithm>

#include "dungeon/battle/AttackResolution.h"
#include "dungeon/battle/SceneLog.h"
#include "dungeon/message/BattleMessage.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/unit/BattleUnit.h"
#include "dungeon/unit/UnitNames.h"
#include "dungeon/unit/UnitPoints.h"
#include "dungeon/unit/UnitRecords.h"
#include "effects/Sound.h"
#include "script/ScriptConstants.h"

namespace {

constexpr double kRiseTime = 0.5;
constexpr double kWaitAfterLeave = 1.0;
const D3DXVECTOR3 kRisen{0.0f, 40.0f, 0.0f};
const D3DXVECTOR3 kLanded{0.0f, 0.0f, 0.0f};

void MoveAway(CBattleUnit& unit)
{
    StopUnitMovement(&unit);
    unit.OffsetTo(kRisen, kRiseTime, LinearEase);
    // Everything after the rise waits for it; the empty move lets the new
    // cell's move queue behind it.
    unit.WaitMotion(0.0);
    unit.MoveTo(unit.position, 0.0, LinearEase);
    unit.PlaceRandom(false, true, 0);
    unit.OffsetTo(kLanded, kRiseTime, LinearEase);
}

void LogDeparture(const CBtScene& scene, CBattleUnit& unit)
{
    // One byte more than the record's field leaves room for a terminator; without a definition the
    // name stays empty.
    char name[sizeof(UNITINFO::name) + 1] = "";
    if (unit.definition != nullptr)
        CopyRecordText(name, unit.definition->name);
    // Both formats take the same arguments in the same order, so one call serves either.
    const char* format = scene.leaveEscaped ? "$0%s%s%s@%s は/どこかへ/逃げ出した%s@c！"
                                            : "$0%s%s%s@%s は/どこかへ/飛ばされた%s@c！";
    AddSceneLog(FormatBattleMessage(format, GetNameColor(&unit), name, "[]", GetNameSuffix(&unit),
                                    BattleMessageTail(3, 6)));
}

} // namespace

void RemoveLeavingUnit(CBtScene& scene)
{
    PlaySe("sb085", 100);
    if (CBattleUnit* unit = scene.LeavingUnit(); unit != nullptr) {
        MoveAway(*unit);
        // Only the player's cell decides what is seen, so other units need no refresh. It comes
        // after the move because the new cell counts.
        if (unit == g_PlayerUnit)
            scene.RefreshVisibility();
        LogDeparture(scene, *unit);
    }
    scene.SetLeavingUnit(nullptr);
    if (scene.scatterAfterLeave && g_PlayerUnit != nullptr)
        ApplyEffectToUnit(g_PlayerUnit, TRAP_SCATTER);
    scene.scatterAfterLeave = false;
    scene.leavePending = false;
    // A longer wait already set is kept: 0.3 becomes 1.0, 2.5 stays 2.5. The 1.0 equals the rise
    // and the descent of 0.5 each.
    scene.waitTime = std::max(scene.waitTime, kWaitAfterLeave);
}
