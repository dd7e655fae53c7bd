// floorgen SEED [--level L | --stage S --floor F | --params P1 .. P14]
//          [--populate [--data DIR]]
// Generates one dungeon floor from the random state a run started with SEED
// has: with the parameter row of enemy level L on a dungeon stage (1 when
// not given), or of stage S's floor F (its enemy level as the game reckons
// it, the tutorial's row on stage 0), or with the fourteen parameters as
// given. Prints the tiles
// ('#' wall, '.' room, '+' passage), the rooms in tiles and the graph's
// check line; or the generator's error line and exit 1. With --populate the
// floor is then filled from the game tables of the program folder (DIR, or
// the one the game would use) as a new floor is, and the tiles mark its
// units ('E' a creature, 'i' an item, '^' a trap), followed by a count line.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dungeon/floor/FloorParams.h"
#include "dungeon/floor/RogueMap.h"
#include "dungeon/population/FloorPopulation.h"
#include "dungeon/unit/BattleUnit.h"
#include "engine/files/PakSet.h"
#include "platform/os/UserFolders.h"
#include "engine/system/Random.h"
#include "gamedata/BtData.h"
#include "script/ScriptConstants.h"
#include "tools/common/FloorOptions.h"
#include "tools/common/HeadlessDevice.h"
#include "tools/common/PrintLog.h"
#include "tools/common/ProgramData.h"
#include "tools/common/ScratchDocuments.h"

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: floorgen SEED [--level L | --stage S --floor F | --params P1 .. P14]"
                         " [--populate [--data DIR]]\n");
    return 2;
}

// The tile's own mark, or the mark of what stands or lies on it.
char TileMark(const RogueTile& tile)
{
    if (tile.unit != nullptr)
        return 'E';
    if (tile.object != nullptr)
        return tile.object->IsTrap() ? '^' : 'i';
    return tile.kind == kTileWall ? '#' : tile.kind == kTileRoom ? '.' : '+';
}

// Fills the floor as a new floor of the stage is filled; false when the
// tables do not load. Units keep their pictures on a device, so there is
// a small headless one.
bool Populate(int32_t stage, int32_t floor)
{
    MountProgramData();
    if (!MakeHeadlessDevice(64, 64)) {
        std::fprintf(stderr, "floorgen: no device\n");
        return false;
    }
    g_BtData.stage = stage;
    g_BtData.floor = floor;
    if (!g_BtData.LoadTables(false)) {
        std::fprintf(stderr, "floorgen: %s did not load\n", g_BtData.FailedTableFile().c_str());
        return false;
    }
    SetModelLoading(false);
    PopulateFloor(true);
    return true;
}

void PrintUnitCounts()
{
    int creatures = 0, items = 0, traps = 0;
    for (CBtUnit* unit : g_UnitList) {
        const auto* battleUnit = static_cast<CBattleUnit*>(unit);
        if (battleUnit->IsTrap())
            ++traps;
        else if (battleUnit->IsItem())
            ++items;
        else
            ++creatures;
    }
    std::printf("units: %d creatures, %d items, %d traps\n", creatures, items, traps);
}

} // namespace

int main(int argc, char** argv)
{
    // The population options first; the floor's arguments keep their places.
    bool populate = false;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--populate") == 0) {
            populate = true;
        } else if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc) {
            platform::SetProgramFolder(argv[++i]);
        } else {
            args.push_back(argv[i]);
        }
    }
    argc = static_cast<int>(args.size());
    argv = args.data();

    long long seed = 0;
    if (argc < 2 || !ParseInt(argv[1], 0, UINT32_MAX, &seed))
        return Usage();
    g_Random = CRandom{123456789, 362436069, 521288629, static_cast<uint32_t>(seed)};
    RogueMapParam param{};
    long long level = 1;
    long long stage = STAGE_FOREST;
    long long floor = 1;
    if (argc == 4 && std::strcmp(argv[2], "--level") == 0) {
        if (!ParseInt(argv[3], INT32_MIN, INT32_MAX, &level))
            return Usage();
        floor = level;
    } else if (argc == 6 && std::strcmp(argv[2], "--stage") == 0 && std::strcmp(argv[4], "--floor") == 0) {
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

    PrintLogOnStandardError();
    ScratchDocuments documents;
    RogueMap map;
    if (!map.CreateRogueMap(param))
        return 1;
    g_CurrentMap = &map;
    if (populate && !Populate(static_cast<int32_t>(stage), static_cast<int32_t>(floor))) {
        g_CurrentMap = nullptr;
        ReleaseHeadlessDevice();
        return 1;
    }
    for (int y = 0; y < map.tileHeight; ++y) {
        std::string row;
        for (int x = 0; x < map.tileWidth; ++x)
            row += TileMark(*map.TileAt(x, y));
        std::puts(row.c_str());
    }
    for (size_t i = 0; i < map.tileRooms.size(); ++i) {
        const RogueRect& r = map.tileRooms[i];
        std::printf("room %zu: %d,%d %dx%d\n", i + 1, r.x, r.y, r.w, r.h);
    }
    std::printf("groups=%d undecided=%d\n", map.CountGroups(), map.CountLinks(kLinkUndecided));
    if (populate)
        PrintUnitCounts();
    DeleteAllUnits();
    g_CurrentMap = nullptr;
    ReleaseHeadlessDevice();
    g_PackSet.CloseAll();
    return 0;
}
