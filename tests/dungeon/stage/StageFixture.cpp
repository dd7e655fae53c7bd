/*
 * Sets up the smallest game data that dungeon floors can be built from. The constructor writes
 * stage, race, item and figure tables, loads them into a fresh g_BtData and installs the dungeon
 * services; the destructor clears the same globals for the next test. Units and Count let tests
 * inspect the global unit list.
 */
#include "tests/dungeon/stage/StageFixture.h"

#include <cstdio>

#include "dungeon/DungeonPlayServices.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/stage/StageFunctions.h"
#include "gamedata/BtData.h"
#include "gamedata/BuiltinTables.h"
#include "gamedata/DungeonServices.h"
#include "gamedata/RecordText.h"
#include "script/VariableStore.h"

namespace {

UNITINFO Figure(int32_t id, int32_t kind)
{
    UNITINFO unit = RecordWithId<UNITINFO>(id);
    unit.kind = kind;
    unit.scale = 1.0f;
    unit.speed = 1.0;
    return unit;
}

RACEINFO Race(int32_t id)
{
    RACEINFO race = RecordWithId<RACEINFO>(id);
    race.param.values[2] = 20;  // HP
    race.param.values[9] = 20;  // maximum HP
    race.param.values[8] = 100; // maximum fullness
    race.param.values[10] = 4;  // maximum spirit
    return race;
}

} // namespace

StageFixture::StageFixture()
{
    std::vector<STAGEINFO> stages;
    for (int32_t stage = 0; stage < 16; ++stage) {
        STAGEINFO record = StageRecord(stage, "", "", "");
        char name[16];
        // Gives map00 to map15, the names by which tests ask for a stage.
        std::snprintf(name, sizeof name, "map%02d", stage);
        SetFieldText(record.mapName, name);
        stages.push_back(record);
    }
    tables.Write("btStage", stages);
    tables.Write("btRace", std::vector{Race(10), Race(kEnemy), Race(kBossRace)});
    ITEMINFO item = RecordWithId<ITEMINFO>(kItem);
    item.maxCount = 10;
    tables.Write("btItem", std::vector{item});
    std::vector<UNITINFO> units{Figure(10, 1), Figure(kEnemy, 1), Figure(kBossRace, 1), Figure(kItem, 2)};
    // Takes the ids from the built-in trap table, so each trap in it has a figure record.
    for (const TRAPINFO& trap : BuildTrapTable())
        units.push_back(Figure(trap.id, 3));
    tables.Write("btUnit", units);

    // The tables must be written before this load, and the party is reset only once they are in.
    g_BtData = CBtData();
    EXPECT_TRUE(g_BtData.LoadTables(false)) << g_BtData.FailedTableFile();
    g_BtData.ResetParty();
    InstallDungeonServices();
    // Lets units be made without any model files.
    SetModelLoading(false);
    SetVar("MazeDiff", 0);
}

StageFixture::~StageFixture()
{
    // Stage and units go first, while the tables and services they were made with are still in
    // place.
    BTL_ReleaseStage();
    DeleteAllUnits();
    g_BtSceneEnable = false;
    g_BadStatusBegin = false;
    SetModelLoading(true);
    SetDungeonServices(nullptr);
    g_BtData = CBtData();
    SetVar("MazeDiff", 0);
}

std::vector<CBattleUnit*> StageFixture::Units()
{
    std::vector<CBattleUnit*> units;
    // The cast is unchecked, so each unit in the list must really be a CBattleUnit.
    for (CBtUnit* unit : g_UnitList)
        units.push_back(static_cast<CBattleUnit*>(unit));
    return units;
}

// Takes a member predicate, so Count(&CBattleUnit::IsEnemy) gives the number of enemies on the
// floor.
int StageFixture::Count(bool (CBattleUnit::*is)() const)
{
    int count = 0;
    for (const CBattleUnit* unit : Units())
        count += (unit->*is)() ? 1 : 0;
    return count;
}
