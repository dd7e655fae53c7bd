// Feeds bytes to the puzzle-stage cleaner and parser, and builds every stage
// that parses into the live stage: its room, units and the player's start.
// The names and tables are small ones made once in memory (the sample's
// names, a player, two enemies, a few items and the built-in traps), with
// model loading off, so a run touches no file and no device.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "dungeon/DungeonPlayServices.h"
#include "dungeon/puzzle/EditNames.h"
#include "dungeon/puzzle/PuzzleScene.h"
#include "dungeon/puzzle/PuzzleStage.h"
#include "dungeon/stage/StageFunctions.h"
#include "dungeon/unit/BattleUnit.h"
#include "gamedata/BtData.h"
#include "gamedata/BuiltinTables.h"
#include "platform/win32/MessageBox.h"
#include "script/ScriptConstants.h"

namespace {

struct NamedId {
    int32_t id;
    const char* name;
};

constexpr NamedId kNames[] = {
    {10, "楓"},          {110, "土蜘蛛"},      {120, "化け狸"},   {1000, "なまくら刀"}, {3000, "普通の着物"},
    {5001, "ぱっくり林檎"}, {6010, "にとろ"},     {7000, "回復の札"}, {8110, "とげの罠"},   {8620, "出口"},
    {2, "通路"},          {3, "部屋"},
};

int QuietMessageBox(HWND, const char*, const char*, UINT) { return IDOK; }

void InstallNames()
{
    std::string table;
    for (const NamedId& entry : kNames) {
        char record[36] = {};
        std::memcpy(record, &entry.id, sizeof entry.id);
        std::strncpy(record + 4, entry.name, 31);
        table.append(record, sizeof record);
    }
    ReadEditNames(table.data(), table.size());
}

void InstallTables()
{
    g_BtData = CBtData();
    g_BtData.skills = BuildSkillTable();
    g_BtData.skillEffects = BuildSkillEffectTable();
    g_BtData.traps = BuildTrapTable();
    for (const NamedId& entry : kNames) {
        if (entry.id == 2 || entry.id == 3)
            continue;
        UNITINFO unit{};
        unit.id = entry.id;
        unit.kind = entry.id < 1000 ? 1 : entry.id < 8000 ? 2 : 3;
        g_BtData.units.push_back(unit);
        if (entry.id < 1000) {
            RACEINFO race{};
            race.id = entry.id;
            race.param.values[kStatHp] = race.param.values[kStatMaxHp] = 20;
            race.param.values[kStatMaxFullness] = 100;
            g_BtData.races.push_back(race);
        } else if (entry.id < 8000) {
            ITEMINFO item{};
            item.id = entry.id;
            item.maxCount = 9;
            g_BtData.items.push_back(item);
        }
    }
}

// Made once: a fuzzer runs thousands of inputs a second.
bool InstallOnce()
{
    InstallDungeonServices();
    SetMessageBoxHandler(QuietMessageBox);
    SetModelLoading(false);
    InstallNames();
    InstallTables();
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool installed = InstallOnce();
    (void)installed;

    const std::string cleaned = CleanPuzzleText(std::string_view(reinterpret_cast<const char*>(data), size));
    PuzzleStage stage;
    std::string error;
    if (ParsePuzzleStage(&stage, cleaned, "fuzz.txt", &error)) {
        g_BtData.ResetParty();
        g_BtData.stage = STAGE_EDIT;
        BuildPuzzleScene(stage);
        BTL_ReleaseStage();
        DeleteAllUnits();
    }
    return 0;
}
