#include "dungeon/floor/FloorParams.h"

#include <algorithm>
#include <cstdint>

#include "engine/system/Random.h"
#include "script/ScriptConstants.h"

namespace {

struct Tier {
    int maxLevel;           // the last enemy level of the row
    int columns, rows;      // the first form when the two differ
    bool eitherWay;         // columns and rows may swap
    bool discardDraw;       // one number drawn and dropped before the room count
    int fewestRooms, mostRooms;
    int blockMin, blockMax, roomMinTiles;
};

constexpr Tier kTiers[] = {
    {4, 3, 3, false, false, 3, 5, 8, 11, 4},
    {9, 4, 3, true, false, 4, 6, 9, 11, 5},
    {15, 4, 4, false, false, 5, 7, 9, 12, 5},
    {22, 5, 4, true, false, 6, 8, 10, 12, 6},
    {30, 5, 5, false, false, 7, 9, 10, 13, 6},
    {INT32_MAX, 6, 6, false, true, 8, 10, 9, 13, 5},
};
constexpr Tier kTutorial = {0, 2, 2, false, false, 2, 2, 8, 10, 4};

// sizeA + 4 without overflow; the generator refuses what is too large.
int32_t PlusMargin(int size) { return static_cast<int32_t>(std::min<int64_t>(int64_t{size} + 4, INT32_MAX)); }

} // namespace

RogueMapParam ChooseRogueMapParam(int stage, int enemyLevel, int stageType, int sizeA, int sizeB)
{
    if (stageType != STAGETYPE_DUNGEON) {
        return {1, 1, 1, 1, 1, 1, 1, 1, PlusMargin(sizeA), PlusMargin(sizeB), PlusMargin(sizeA), PlusMargin(sizeB),
                sizeA, sizeB};
    }
    const Tier* tier = &kTutorial;
    if (stage != STAGE_TUTORIAL)
        tier = std::find_if(std::begin(kTiers), std::end(kTiers), [&](const Tier& t) { return enemyLevel <= t.maxLevel; });
    int columns = tier->columns, rows = tier->rows;
    if (tier->eitherWay && g_Random.NextInt() % 2 != 0)
        std::swap(columns, rows);
    if (tier->discardDraw)
        g_Random.NextInt();
    const int32_t rooms = RandomRange(tier->fewestRooms, tier->mostRooms);
    const int32_t roomMax = tier == &kTutorial ? 1 : 2;
    return {columns, rows, 1, 1, roomMax, roomMax, rooms, rooms, tier->blockMin, tier->blockMin, tier->blockMax, tier->blockMax,
            tier->roomMinTiles, tier->roomMinTiles};
}
