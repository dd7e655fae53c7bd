// A unit that fell to an outcome, and a unit that splits instead of falling.
#include <algorithm>
#include <iterator>

#include "core/ScriptServices.h"
#include "dungeon/battle/BattleRolls.h"
#include "dungeon/battle/BattleText.h"
#include "dungeon/battle/OutcomeSteps.h"
#include "dungeon/battle/StageDrops.h"
#include "dungeon/battle/UnitActions.h"
#include "dungeon/message/BattleMessage.h"
#include "dungeon/population/FloorPopulation.h"
#include "dungeon/stage/BtOutcome.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/stage/CellSearch.h"
#include "dungeon/unit/BattleUnit.h"
#include "dungeon/unit/UnitNames.h"
#include "dungeon/unit/UnitRecords.h"
#include "effects/DelayEffect.h"
#include "gamedata/BtData.h"
#include "gamedata/IdRanges.h"
#include "script/ScriptConstants.h"

namespace {

constexpr int32_t kVoiceFall = 7;
constexpr int32_t kVoiceGloat = 5;

void LogDrop(CBtScene* scene, const BtItem& item)
{
    LogBattleLine(scene, "$0%s%s%s を/落とした%s@c", "[ffff40]", item.GetItemDisplayName(false, false, false), "[]",
                  BattleMessageTail(1, 3));
}

// Rolls the stage's drops for the fallen unit's id and puts each one down near its cell, within
// three rings. One sound stands for the whole batch; its delay of 0.2 sets it apart from the sound
// of a carried item, which plays at once.
void DropStageItems(CBtScene* scene, const CBattleUnit& fallen)
{
    const std::vector<BtItem> drops = RollStageDrops(g_BtData.stage, fallen.Id());
    if (drops.empty())
        return;
    for (const BtItem& item : drops) {
        PlaceItem(item, fallen.cellX, fallen.cellY, false, 0, 3, false);
        LogDrop(scene, item);
    }
    PlaySeDelayed("sb050", 100, 0.2);
}

// Runs the defeat of a unit other than the player: voices, log line, the carried item, the stage's
// drops, experience and last the objective check. The log follows this order.
void DefeatOther(CBtScene* scene, CBattleUnit* target)
{
    target->PlaySound(kVoiceFall, 0.0, 0);
    if (g_PlayerUnit != nullptr)
        g_PlayerUnit->PlaySound(kVoiceGloat, 0.5, 0);
    LogBattleLine(scene, "$0%s%s%s@%s を/倒した%s@c！", GetNameColor(target), UnitLogName(target), "[]",
                  GetNameSuffix(target), BattleMessageTail(1, 3));
    if (target->IsCreature() && target->item.id != 0) {
        const BtItem carried = target->item;
        // The unit gives up its item before the copy is placed, so the item is not held by the
        // unit and lying on the floor at once.
        target->item = BtItem{};
        PlaceItem(carried, target->cellX, target->cellY, false, 0, 3, false);
        LogDrop(scene, carried);
        PlaySeDelayed("sb050", 100, 0.0);
    }
    DropStageItems(scene, *target);
    // A target of a player race yields its own experience value, other targets the value in their
    // next-experience slot.
    const double reward = target->IsPlayerRace() ? target->status.param.values[kStatExp]
                                                 : target->status.param.values[kStatNextExp];
    // A gain below 1 is neither logged nor credited.
    if (const int32_t gain = BonusExperience(reward); gain >= 1) {
        LogBattleLine(scene, "%s%d%s の/$0経験値を/手に入れた%s@c", "[ffffff]", gain, "[]", BattleMessageTail(1, 3));
        scene->GainExp(gain);
    }
    scene->CheckObjective(target);
}

// Ends the stage as lost. The script variables are set before endRequested, so whoever acts on the
// request finds the result there; the added wait of 2.0 gives the voices and the line time.
void DefeatPlayer(CBtScene* scene, const BtOutcome& record, CBattleUnit* player, double voiceDelay)
{
    player->PlaySound(kVoiceFall, voiceDelay, 0);
    // Only the first living boss in the list gloats, hence the break.
    for (CBtUnit* each : g_UnitList) {
        auto* unit = static_cast<CBattleUnit*>(each);
        if (IsBossId(unit->Id()) && !unit->dead) {
            unit->PlaySound(kVoiceGloat, 1.0, 0);
            break;
        }
    }
    LogBattleLine(scene, "$0%s%s%s は/倒れて/しまった%s@c", GetNameColor(player), UnitLogName(player), "[]",
                  BattleMessageTail(8, 8));
    const CBattleUnit* attacker = record.Attacker();
    GetScriptServices().SetVar("BtlResult", BTLRSL_LOSE);
    // The parameter names the creature that struck; it is 0 when the record has no attacker or the
    // attacker is not a creature.
    GetScriptServices().SetVar("BtlParam", attacker != nullptr && attacker->IsCreature() ? attacker->Id() : 0);
    scene->endRequested = true;
    scene->ExtendWait(2.0);
}

} // namespace

void ResolveDefeat(CBtScene* scene, const BtOutcome& record, CBattleUnit* target, double voiceDelay)
{
    if (target == g_PlayerUnit)
        DefeatPlayer(scene, record, target, voiceDelay);
    else
        DefeatOther(scene, target);
}

// Replaces a wounded creature of a splitting race with up to two units of the next id. On true the
// unit has been deleted, so the caller must not touch its pointer again, even if fewer than two
// halves found a place.
bool SplitUnit(CBtScene* scene, CBattleUnit* unit)
{
    if (!unit->IsCreature() || unit->dead || (UnitRaceFlags(*unit) & kRaceSplits) == 0)
        return false;
    const double maxHp = unit->status.param.values[kStatMaxHp];
    // Splits at 90 percent of the maximum or less: with 100 HP at most, 90 splits and 91 does not.
    // The negated comparison also refuses a value that is not a number.
    if (!(unit->status.param.values[kStatHp] <= 0.9 * maxHp))
        return false;
    LogBattleLine(scene, "$0%s%s%s@%s は/分裂した%s@c", GetNameColor(unit), UnitLogName(unit), "[]",
                  GetNameSuffix(unit), BattleMessageTail(2, 4));
    // Everything the halves take over is copied out here, because the unit is gone before they are
    // created.
    const int32_t race = unit->Id() + 1;
    const int32_t level = unit->status.level;
    const int32_t x = unit->cellX;
    const int32_t y = unit->cellY;
    const int32_t dir = unit->GetDir();
    uint8_t battleState[kBattleStateSize];
    std::copy(std::begin(unit->status.battleState), std::end(unit->status.battleState), battleState);
    // The unit is deleted ahead of the search, which starts at ring 0 around its old cell.
    delete unit;
    for (int i = 0; i < 2; ++i) {
        int32_t cellX = 0;
        int32_t cellY = 0;
        // Without a free cell for one half, the same search would not find one for the next.
        if (!FindFreeCell(&cellX, &cellY, x, y, kCellForCreature, nullptr, 0, 3, false))
            break;
        // Level and facing go in through the spawn; the battle state has to be copied over
        // afterwards.
        if (CBattleUnit* half = SpawnEnemy(level, race, cellX, cellY, dir))
            std::copy(battleState, battleState + kBattleStateSize, half->status.battleState);
    }
    return true;
}
