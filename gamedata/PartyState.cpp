// The run state of the party: the new-game reset, the floor's display name,
// enemy levels, appearance counts and refine prices.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/system/Log.h"
#include "engine/system/Random.h"
#include "gamedata/BoundedText.h"
#include "gamedata/BtData.h"
#include "gamedata/Int32Range.h"
#include "gamedata/RecordText.h"
#include "script/ScriptConstants.h"
#include "script/VariableStore.h"

namespace {

constexpr int32_t kEnemiesKind = 1;
constexpr int32_t kLastRefineStep = 99;

// The interpolated minimum and maximum of bracket j at the level; false
// when the bracket does not serve the level.
bool BracketRange(const APPEARCOUNT& record, int j, int32_t level, int32_t* lo, int32_t* hi)
{
    const AppearCountPoint a = record.points[j];
    const AppearCountPoint b = record.points[j + 1];
    if (a.level <= level && level <= b.level) {
        // Two brackets at the same floor leave no distance to divide: the
        // level sits on the first one's values.
        // Differences of table values are taken in double: ints from a file
        // may lie at both ends of the int32 range.
        const double t = b.level == a.level ? 0.0 : (double(level) - a.level) / (double(b.level) - a.level);
        *lo = TruncateToInt32((double(b.minimum) - a.minimum) * t + a.minimum);
        *hi = TruncateToInt32((double(b.maximum) - a.maximum) * t + a.maximum);
        return true;
    }
    if (a.level <= level && b.level < 1) {
        *lo = a.minimum;
        *hi = a.maximum;
        return true;
    }
    return false;
}

// The first bracket of the kind's records that serves the level.
bool AppearRange(const std::vector<APPEARCOUNT>& table, int32_t kind, int32_t level, int32_t* lo, int32_t* hi)
{
    for (const APPEARCOUNT& record : table) {
        if (record.kind != kind)
            continue;
        for (int j = 0; j < 9; ++j) {
            if (BracketRange(record, j, level, lo, hi))
                return true;
        }
    }
    return false;
}

int32_t Magnitude(int32_t v) { return v == INT32_MIN ? INT32_MAX : std::abs(v); }

} // namespace

void CBtData::ResetParty()
{
    floorItem.id = 0;
    startFloor = 1;
    floor = 1;
    stage = STAGE_TUTORIAL;
    stageType = STAGETYPE_DUNGEON;
    stageParams[0] = stageParams[1] = 0;
    playerNum = 1;
    highestLevel = 1;
    maxSpirit = 2;
    maxTool = 13;
    tools.clear();
    player.race = RACE_KAEDE;
    player.CalcUnitStatus(1, false, true);
    turnStep = 0;
    money = 0;
    maxStore = 30;
    store.clear();
    std::fill(std::begin(shortcuts), std::end(shortcuts), 0);
    unidentifiedIds.clear();
    gifts.clear();
    rescueId = 0;
    lostTools.clear();
}

BtItem* CBtData::GetToolItem(int32_t i)
{
    if (i < 0)
        return &floorItem;
    if (static_cast<size_t>(i) >= tools.size()) {
        LogPrintf("GetToolItem: bag entry %d is past the bag's %zu entries.", i, tools.size());
        return nullptr;
    }
    return &tools[static_cast<size_t>(i)];
}

int32_t CBtData::GetEnemyLevel(int32_t atFloor) const
{
    const int32_t f = atFloor < 0 ? floor : atFloor;
    if (GetVar("Difficulty") >= 0)
        return f;
    int32_t offset = 0;
    switch (stage) {
    case STAGE_PACK1: offset = 7; break;
    case STAGE_PACK2: offset = 15; break;
    case STAGE_PACK3:
    case STAGE_PACK3_2: offset = 5; break;
    default: return f;
    }
    // Floors from saves and scripts may be any int32.
    return std::max(ClampToInt32(int64_t{f} - startFloor + offset), 1);
}

const char* CBtData::GetStageName() const
{
    static char buffer[64];
    BoundedText text(buffer, sizeof buffer);
    const STAGEINFO* info = CurrentStageInfo();
    const std::string_view name = info != nullptr ? FieldText(info->name) : std::string_view();
    if (stage == STAGE_EDIT) {
        text.Append(editMapTitle.empty() ? name : std::string_view(editMapTitle));
        return text.c_str();
    }
    const bool reverse = stage == STAGE_MAZE && GetVar("MazeEmptyHand") != 0;
    text.Append(name);
    text.AppendFormat("%s %d層目", reverse ? "ウラ" : "", ClampToInt32(int64_t{floor} - startFloor + 1));
    return text.c_str();
}

int32_t CBtData::GetAppearCount(int32_t kind, int32_t level) const
{
    int32_t lo = 0;
    int32_t hi = 0;
    if (!AppearRange(appearCounts, kind, level, &lo, &hi))
        return 0;
    return RandomRange(Magnitude(lo), Magnitude(hi));
}

bool CBtData::CanRespawnEnemy() const
{
    int32_t lo = 0;
    int32_t hi = 0;
    return AppearRange(appearCounts, kEnemiesKind, floor, &lo, &hi) && std::max(lo, hi) >= 2;
}

// Steps run from index 1; a negative step reads the first one. A step past a
// short table reads its last entry.
int32_t CBtData::GetRefineValue(int32_t step) const
{
    if (step >= kLastRefineStep || refines.empty())
        return 0;
    const size_t index = std::min<size_t>(step < 0 ? 1 : static_cast<size_t>(step) + 1, refines.size() - 1);
    return refines[index].value;
}

// Every negative step reads the first entry, so they are counted, not walked:
// a step and count near the int32 limits take no time.
int32_t CBtData::SumRefineValue(int32_t step, int32_t steps) const
{
    const int64_t end = std::min<int64_t>(int64_t{step} + std::max(steps, 0), kLastRefineStep);
    const int64_t negativeSteps = std::max<int64_t>(std::min<int64_t>(end, 0) - step, 0);
    int64_t sum = negativeSteps * GetRefineValue(-1);
    for (int64_t s = std::max(step, 0); s < end; ++s)
        sum += GetRefineValue(static_cast<int32_t>(s));
    return ClampToInt32(sum);
}

int32_t GetRaceOrnament(int32_t race)
{
    struct Entry {
        int32_t race;
        int32_t ornament;
    };
    static const Entry kOrnaments[] = {
        {110, 4311}, {710, 4311}, {120, 4312}, {130, 4313}, {140, 4314}, {730, 4314}, {150, 4315}, {160, 4316},
        {720, 4316}, {170, 4317}, {171, 4317}, {180, 4318}, {190, 4319}, {200, 4320}, {750, 4320}, {210, 4321},
        {740, 4321}, {760, 4321}, {220, 4322}, {230, 4323}, {240, 4324}, {250, 4325}, {260, 4326}, {261, 4326},
        {920, 4326}, {921, 4326}, {922, 4326}, {270, 4327}, {280, 4340}, {910, 4340}, {290, 4341}, {300, 4350},
        {310, 4351}, {330, 4370}, {950, 4370}, {340, 4371},
    };
    for (const Entry& entry : kOrnaments) {
        if (entry.race == race)
            return entry.ornament;
    }
    return 0;
}
