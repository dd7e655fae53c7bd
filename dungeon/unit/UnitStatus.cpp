// A unit's status: outcomes applied to it, its level, and the item or trap
// state an object unit starts with.
#include <algorithm>
#include <cmath>

#include "dungeon/unit/BattleUnit.h"
#include "gamedata/BtData.h"

namespace {

// A delta that is not a finite number (it may come from a script) changes
// nothing.
double Finite(double delta) { return std::isfinite(delta) ? delta : 0.0; }

} // namespace

// Works in a fixed order: the three stats, the counters, the slow and haste exclusion, and the
// cure last, so that it also clears ailments set by the same change.
void CBattleUnit::ApplyStatusChange(const StatusChange& change)
{
    // The packed block is read and written by value.
    BtParamBlock& block = status.param;
    const double maxFullness = block.values[kStatMaxFullness];
    const double maxHp = block.values[kStatMaxHp];
    const double maxSpirit = block.values[kStatMaxSpirit];
    // Raising a negative maximum to 0 keeps the clamp bounds in order, which std::clamp requires.
    const double fullness =
        std::clamp(block.values[kStatFullness] + Finite(change.fullness), 0.0, std::max(maxFullness, 0.0));
    double hp = std::max(block.values[kStatHp] + Finite(change.hp), 0.0);
    double spirit = std::max(block.values[kStatSpirit] + Finite(change.spirit), 0.0);
    // Only party races are capped at their maximum; other units may rise above it.
    if (IsPlayerRace()) {
        hp = std::min(hp, std::max(maxHp, 0.0));
        spirit = std::min(spirit, std::max(maxSpirit, 0.0));
    }
    // Stats are stored as whole numbers with the fraction dropped: 10 HP and a change of -2.5
    // leave 7.
    block.values[kStatFullness] = std::trunc(fullness);
    block.values[kStatHp] = std::trunc(hp);
    block.values[kStatSpirit] = std::trunc(spirit);

    for (int i = 1; i < kStatusCounterCount; ++i) {
        // A positive entry replaces the counter, even a higher one; a negative one is subtracted
        // down to 0, so 3 with -5 gives 0. The 64-bit sum cannot overflow, and 0 leaves the
        // counter alone.
        const int32_t entry = change.counters[i];
        if (entry > 0)
            SetCounter(i, entry);
        else if (entry < 0)
            SetCounter(i, static_cast<int32_t>(std::max<int64_t>(int64_t{Counter(i)} + entry, 0)));
    }
    // Read from the change, not from the counters, so a change that sets both ends with neither.
    const bool setsSlow = change.counters[kCounterSlow] > 0;
    const bool setsHaste = change.counters[kCounterHaste] > 0;
    if (setsSlow)
        SetCounter(kCounterHaste, 0);
    if (setsHaste)
        SetCounter(kCounterSlow, 0);
    if (change.counters[kCounterCureAll] != 0)
        for (int i = kCounterPoison; i <= kCounterSlow; ++i)
            SetCounter(i, 0);
    SetCounter(kCounterCureAll, 0);
}

void CBattleUnit::SetLevel(int32_t level, bool keep)
{
    status.race = definitionId;
    status.CalcUnitStatus(level, keep, false);
}

bool CBattleUnit::InitItem(uint32_t flags, int32_t refine, int32_t count)
{
    return item.InitItem(definitionId, flags, refine, count);
}

void CBattleUnit::InitTrap(int32_t flags, int32_t level)
{
    state = UnitStateBlock{};
    state.id = definitionId;
    state.flags = flags;
    if (trapInfo != nullptr) {
        state.flags |= trapInfo->first;
        state.param = trapInfo->second;
    }
    // Cleared after both flag sources are merged, so neither the caller nor the trap table can
    // make a trap start revealed.
    state.flags &= ~kStateRevealed;
    if (g_BtData.FindRaceInfo(definitionId) != nullptr)
        SetLevel(level, false);
}
