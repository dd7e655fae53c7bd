// floorgen SEED [--level L | --stage S --floor F | --params P1 .. P14]
// Generates one dungeon floor from the random state a run started with SEED
// has: with the parameter row of enemy level L on a dungeon stage (1 when
// not given), or of stage S's floor F (its enemy level as the game reckons
// it, the tutorial's row on stage 0), or with the fourteen parameters as
// given. Prints the tiles
// ('#' wall, '.' room, '+' passage), the rooms in tiles and the graph's
// check line; or the generator's error line and exit 1.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dungeon/floor/FloorParams.h"
#include "dungeon/floor/RogueMap.h"
#include "platform/win32/Module.h"
#include "engine/system/Random.h"
#include "gamedata/BtData.h"
#include "script/ScriptConstants.h"

namespace {

bool ParseInt(const char* text, long long low, long long high, long long* value)
{
    char* end = nullptr;
    *value = std::strtoll(text, &end, 10);
    return end != text && *end == '\0' && *value >= low && *value <= high;
}

int Usage()
{
    std::fprintf(stderr, "usage: floorgen SEED [--level L | --stage S --floor F | --params P1 .. P14]\n");
    return 2;
}

void PrintLog(const char* text) { std::fputs(text, stderr); }

} // namespace

int main(int argc, char** argv)
{
    long long seed = 0;
    if (argc < 2 || !ParseInt(argv[1], 0, UINT32_MAX, &seed))
        return Usage();
    g_Random = CRandom{123456789, 362436069, 521288629, static_cast<uint32_t>(seed)};
    RogueMapParam param{};
    long long level = 1;
    long long stage = STAGE_FOREST;
    if (argc == 4 && std::strcmp(argv[2], "--level") == 0) {
        if (!ParseInt(argv[3], INT32_MIN, INT32_MAX, &level))
            return Usage();
    } else if (argc == 6 && std::strcmp(argv[2], "--stage") == 0 && std::strcmp(argv[4], "--floor") == 0) {
        long long floor = 0;
        if (!ParseInt(argv[3], INT32_MIN, INT32_MAX, &stage) || !ParseInt(argv[5], INT32_MIN, INT32_MAX, &floor))
            return Usage();
        CBtData data;
        data.stage = static_cast<int32_t>(stage);
        data.floor = static_cast<int32_t>(floor);
        level = data.GetEnemyLevel(-1);
    } else if (argc == 17 && std::strcmp(argv[2], "--params") == 0) {
        int32_t* values = &param.blockColumns;
        for (int i = 0; i < 14; ++i) {
            long long value = 0;
            if (!ParseInt(argv[3 + i], INT32_MIN, INT32_MAX, &value))
                return Usage();
            values[i] = static_cast<int32_t>(value);
        }
    } else if (argc != 2) {
        return Usage();
    }
    if (argc != 17)
        param = ChooseRogueMapParam(static_cast<int>(stage), static_cast<int>(level), STAGETYPE_DUNGEON, 0, 0);

    SetDebugOutputHandler(PrintLog);
    RogueMap map;
    if (!map.CreateRogueMap(param))
        return 1;
    for (int y = 0; y < map.tileHeight; ++y) {
        std::string row;
        for (int x = 0; x < map.tileWidth; ++x) {
            const int kind = map.TileAt(x, y)->kind;
            row += kind == kTileWall ? '#' : kind == kTileRoom ? '.' : '+';
        }
        std::puts(row.c_str());
    }
    for (size_t i = 0; i < map.tileRooms.size(); ++i) {
        const RogueRect& r = map.tileRooms[i];
        std::printf("room %zu: %d,%d %dx%d\n", i + 1, r.x, r.y, r.w, r.h);
    }
    std::printf("groups=%d undecided=%d\n", map.CountGroups(), map.CountLinks(kLinkUndecided));
    return 0;
}
