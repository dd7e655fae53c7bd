// Unit status from a race and a level, the exp tables, clamps, the skill
// list, and the player's level changes.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "gamedata/BtData.h"
#include "gamedata/DungeonServices.h"
#include "gamedata/Int32Range.h"
#include "script/ScriptConstants.h"
#include "script/VariableStore.h"

namespace {

// The search for a player's level starts here, and enemy exp is not looked up beyond it.
constexpr int32_t kTopLevel = 99;
constexpr double kUnbreakableDefence = 999.0; // the enemies of STAGE_PACK1B

// A NaN fails both comparisons and comes back unchanged.
double Clamp(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }

// A race's exp factor may be any double in the table: the reward is held at
// the int32 limits.
int32_t EnemyExpReward(double exp, double factor) { return TruncateToInt32(std::ceil(exp + exp * factor * 0.005)); }

// The effective level of an enemy raised by the "Difficulty" setting; in 64
// bits, as levels from saves and scripts may be any int32.
int64_t HarderLevel(int32_t level)
{
    if (GetVar("Difficulty") < 1)
        return level;
    const int32_t floor = g_BtData.floor;
    // Floors 5 to 22 add 3, so a level 10 enemy on floor 22 counts as level 13, and on floor 23 as
    // 14.
    return int64_t{level} + (floor < 5 ? 2 : (floor <= 22 ? 3 : 4));
}

// The level the race's skill list is compared with.
int32_t SkillLevelOf(const BtStatus& status)
{
    // SetPlayerLevel only ever raises highestLevel, so races 1 to 99 keep skills they have reached
    // when their level drops.
    return status.race >= 1 && status.race <= 99 ? g_BtData.highestLevel : status.level;
}

// Keeps the party's copy of the player and the player unit in step around a
// change of the player's status.
class PlayerUnitSync {
public:
    // Pulls the unit's status into g_BtData.player first, so the change that follows starts from
    // the live values.
    PlayerUnitSync() : m_hasUnit(GetDungeonServices().GetPlayerUnitStatus(&g_BtData.player))
    {
        if (m_hasUnit)
            g_BtData.RecalcPlayerStatus(g_BtData.player.race);
    }
    // Runs when the enclosing scope ends. Declared as the first local of a method, the object
    // writes back only after the method's last change to the player.
    ~PlayerUnitSync()
    {
        if (m_hasUnit)
            GetDungeonServices().SetPlayerUnitStatus(g_BtData.player);
    }

private:
    bool m_hasUnit;
};

} // namespace

// Rebuilds the status for a level from the race's record and returns the level set, or 0 with
// nothing changed for an unknown race. For a player character a negative newLevel means "find the
// level from the exp". With keep, the exp and current values stay as far as ClampStatus allows;
// without it the exp starts over and the condition is reset.
int32_t BtStatus::CalcUnitStatus(int32_t newLevel, bool keep, bool clearLast)
{
    const RACEINFO* info = g_BtData.FindRaceInfo(race);
    if (info == nullptr)
        return 0;
    const BtParamBlock r = info->param;
    // Saved before the overwrite below, as the search by exp falls back on it.
    const int32_t previousLevel = level;
    level = newLevel;
    param.value = r.value;
    if (IsPlayerCharacter(race)) {
        if (newLevel < 0) {
            // Sums of -1 (exp frozen) are never reached; with none reached
            // the level stays.
            level = std::max(previousLevel, 1);
            // Searching downwards makes the first hit the highest level reached. With table
            // entries 0, 10, 20, 30 the sums for levels 1 to 3 are 0, 10 and 30, so 15 exp gives
            // level 2.
            for (int32_t n = kTopLevel; n >= 1; --n) {
                const int32_t needed = g_BtData.SumNextExp(n);
                if (needed >= 0 && param.values[kStatExp] >= needed) {
                    level = n;
                    break;
                }
            }
        }
        // Growth counts from level 1, which gets the bare base values: base 15 with growth 5 is 25
        // at level 3.
        const double f = double(level) - 1;
        // The sum is taken in 64 bits because the level may already be the int32 maximum. The
        // result is -1 when there is no next level or the exp is frozen.
        param.values[kStatNextExp] = g_BtData.SumNextExp(ClampToInt32(int64_t{level} + 1));
        param.values[kStatMaxFullness] = 100;
        param.values[kStatMaxHp] = f * r.values[9] + r.values[2];
        param.values[kStatMaxSpirit] = g_BtData.maxSpirit;
        param.values[kStatBaseAttack] = f * r.values[11] + r.values[4];
        param.values[kStatBaseDefence] = f * r.values[12] + r.values[5];
        param.values[kStatBaseThird] = f * r.values[13] + r.values[6];
    } else {
        const int32_t stage = g_BtData.stage;
        // For an enemy this field holds the exp reward, taken from the plain level and not from
        // the one raised by the difficulty.
        param.values[kStatNextExp] =
            stage == STAGE_EDIT ? 0 : EnemyExpReward(g_BtData.GetEnemyExp(newLevel), r.values[0]);
        int64_t e = HarderLevel(newLevel);
        if (stage == STAGE_FESTIVAL || stage == STAGE_PACK3B) {
            // These stages drop the difficulty bonus and nearly double the level instead: level 10
            // counts as 19, and the reward is that of level 19 times 1.8.
            e = 2 * int64_t{newLevel} - 1;
            param.values[kStatNextExp] =
                std::trunc(EnemyExpReward(g_BtData.GetEnemyExp(ClampToInt32(e)), r.values[0]) * 1.8);
        }
        const double g = static_cast<double>(e - 1);
        const double s = g * g;
        // Effective levels of 1 or less get the base values, since the square of a negative g
        // would otherwise add to them.
        const bool grown = e > 1;
        param.values[kStatMaxFullness] = g * r.values[10] + r.values[1];
        // Base 100 and growth 5 at effective level 11 give g = 10 and s = 100, so 33 + 100 + 50 =
        // 183.
        param.values[kStatMaxHp] = grown ? s * r.values[2] / 100 * 0.33 + r.values[2] + g * r.values[9] : r.values[2];
        param.values[kStatMaxSpirit] = 10;
        param.values[kStatBaseAttack] =
            grown ? s * r.values[4] / 150 * 0.1 + r.values[4] + g * r.values[11] : r.values[4];
        if (stage == STAGE_PACK1B)
            param.values[kStatBaseDefence] = kUnbreakableDefence;
        else
            param.values[kStatBaseDefence] =
                grown ? s * r.values[5] / 150 * 0.1 + r.values[5] + g * r.values[12] : r.values[5];
        param.values[kStatBaseThird] =
            grown ? s * r.values[6] / 150 * 0.1 + r.values[6] + g * r.values[13] : r.values[6];
    }
    if (keep) {
        ClampStatus();
        return level;
    }
    // ClampStatus then lifts a player's zero to the sum at which the level begins, and gives an
    // enemy its reward.
    param.values[kStatExp] = 0;
    ClampStatus();
    uint8_t last[4];
    // ResetCondition zeroes the whole battleState, so the bytes of its last entry are carried
    // across it unless clearLast is set.
    std::memcpy(last, &battleState[kBattleStateSize - 1], sizeof last);
    ResetCondition();
    if (!clearLast)
        std::memcpy(&battleState[kBattleStateSize - 1], last, sizeof last);
    return level;
}

// Holds a player character's values within their limits, but refills an enemy completely, so
// calling this on a wounded enemy heals it.
void BtStatus::ClampStatus()
{
    if (IsPlayerCharacter(race)) {
        for (StatusValue v : {kStatMaxHp, kStatBaseAttack, kStatBaseDefence, kStatBaseThird, kStatHp})
            param.values[v] = Clamp(param.values[v], 0, 999);
        param.values[kStatMaxSpirit] = Clamp(param.values[kStatMaxSpirit], 0, 10);
        param.values[kStatSpirit] = Clamp(param.values[kStatSpirit], 0, 10);
        param.values[kStatFullness] = Clamp(param.values[kStatFullness], 0, 100);
        // Read by value: the packed block may be misaligned.
        const double exp = param.values[kStatExp];
        const double below = param.values[kStatNextExp] - 1;
        const double floorExp = g_BtData.SumNextExp(level);
        const double capped = exp < below ? exp : below;
        // The lower bound wins. With no next level, below is -2 and the exp rests at the level's
        // own sum; while the exp is frozen, both sums are -1 and so is the exp.
        param.values[kStatExp] = capped > floorExp ? capped : floorExp;
    } else {
        param.values[kStatExp] = param.values[kStatNextExp];
        param.values[kStatFullness] = param.values[kStatMaxFullness];
        param.values[kStatHp] = param.values[kStatMaxHp];
        param.values[kStatSpirit] = param.values[kStatMaxSpirit];
    }
    // Working values fall back to the base ones here, which is why the player's level changes call
    // RecalcPlayerStatus afterwards.
    param.values[kStatAttack] = param.values[kStatBaseAttack];
    param.values[kStatDefence] = param.values[kStatBaseDefence];
    param.values[kStatThird] = param.values[kStatBaseThird];
}

// Copies the maxima as they stand, so they must be calculated beforehand.
void BtStatus::ResetCondition()
{
    param.values[kStatFullness] = param.values[kStatMaxFullness];
    param.values[kStatHp] = param.values[kStatMaxHp];
    param.values[kStatSpirit] = param.values[kStatMaxSpirit];
    std::memset(battleState, 0, sizeof battleState);
}

// Counting stops at the first empty or unreached slot, so the slots need rising levels. Slot
// levels 1, 5, 12 and 0 at level 7 give 2.
int32_t BtStatus::GetSkillCount() const
{
    const RACEINFO* info = g_BtData.FindRaceInfo(race);
    if (info == nullptr)
        return 0;
    const int32_t reached = SkillLevelOf(*this);
    int32_t count = 0;
    while (count < 4 && info->skills[count].level != 0 && info->skills[count].level <= reached)
        ++count;
    return count;
}

// Gives the skill of a slot even when its level is not reached yet; CanUseSkill makes that check.
int32_t BtStatus::GetSkillId(int32_t slot) const
{
    const RACEINFO* info = g_BtData.FindRaceInfo(race);
    if (info == nullptr || slot < 0 || slot >= 4)
        return 0;
    return info->skills[slot].skill;
}

bool BtStatus::CanUseSkill(int32_t slot) const
{
    const RACEINFO* info = g_BtData.FindRaceInfo(race);
    if (info == nullptr || slot < 0 || slot >= 4)
        return false;
    const RaceSkillSlot entry = info->skills[slot];
    if (entry.level == 0 || entry.level > SkillLevelOf(*this))
        return false;
    const SKILLINFO* skill = g_BtData.FindSkillInfo(entry.skill);
    if (skill == nullptr)
        return false;
    const int32_t hpCondition = static_cast<int32_t>(skill->hpCondition);
    const int32_t cost = static_cast<int32_t>(skill->spirit);
    const double spirit = param.values[kStatSpirit];
    // A negative condition asks for full HP, compared in whole points, and settles the answer
    // without looking at the cost.
    if (hpCondition < 0)
        return std::trunc(param.values[kStatHp]) >= std::trunc(param.values[kStatMaxHp]);
    // A negative cost needs only some spirit, even a fraction of a point.
    if (cost < 0)
        return spirit > 0;
    // Only whole points pay: 2.9 spirit covers a cost of 2 but not 3.
    return std::trunc(spirit) >= cost;
}

// Levels past a short table read its last entry.
int32_t CBtData::GetEnemyExp(int32_t atLevel) const
{
    if (enemyExp.empty())
        return 0;
    // Negative levels read the first entry, and the upper bound keeps the index inside a short
    // table.
    const int32_t index = std::clamp(std::min(atLevel, kTopLevel), 0, static_cast<int32_t>(enemyExp.size()) - 1);
    return enemyExp[static_cast<size_t>(index)].value;
}

// -1 past the table, and while "Difficulty" above 1 freezes the exp.
int32_t CBtData::SumNextExp(int32_t n) const
{
    if (n >= static_cast<int32_t>(nextExp.size()) || GetVar("Difficulty") > 1)
        return -1;
    // Adds the first n entries, so n = 3 takes entries 0, 1 and 2, and n of 0 or less gives 0. The
    // 64-bit sum is held at the int32 limits.
    int64_t sum = 0;
    for (int32_t i = 0; i < n; ++i)
        sum += nextExp[static_cast<size_t>(i)].value;
    return ClampToInt32(sum);
}

// Moves the player to a level, or to the one the exp has earned when newLevel is negative. A level
// given outright pulls the exp into that level's range through ClampStatus.
void CBtData::SetPlayerLevel(int32_t newLevel)
{
    PlayerUnitSync sync;
    const int32_t reached = player.CalcUnitStatus(newLevel, true, true);
    RecalcPlayerStatus(player.race);
    highestLevel = std::max(highestLevel, reached);
    // Read after the recalculation, so a maximum changed there counts too.
    maxSpirit = std::max(maxSpirit, static_cast<int32_t>(player.param.values[kStatMaxSpirit]));
}

// Either starts the player over at level 1 or keeps the level and only refreshes the exp
// threshold; both ways end with full condition and a cleared battleState.
void CBtData::ResetStatus(bool toLevelOne)
{
    PlayerUnitSync sync;
    if (toLevelOne) {
        player.CalcUnitStatus(1, false, true);
    } else {
        const int32_t next = SumNextExp(ClampToInt32(int64_t{player.level} + 1));
        player.param.values[kStatNextExp] = next;
        // An exp of -1 left from a frozen spell returns to 0 once there is a threshold again.
        if (next >= 0 && player.param.values[kStatExp] < 0)
            player.param.values[kStatExp] = 0;
    }
    // Must come before ResetCondition, which fills the current values from the maxima.
    RecalcPlayerStatus(player.race);
    turnStep = 0;
    player.ResetCondition();
    // Must follow ResetCondition, which would fill the spirit again.
    if (stage == STAGE_PACK1B || stage == STAGE_PACK2B)
        player.param.values[kStatSpirit] = 0;
}
