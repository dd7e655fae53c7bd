// Frames of the dungeon stage during the enemies' turns on a floor of 40
// units, against the field's update alone: SceneFrame while the enemies walk
// their steps (what most frames of a turn are: every enemy decides and steps
// once, then walks for a quarter second), DecisionFrame with every enemy
// deciding and stepping in the frame itself (once a turn in play). The floor
// is the sample's first, loaded and begun as the sample's stage script does,
// with its scenery, figures, status panel and log, then peopled with 39
// serpents and nothing else. The serpent's attack is taken out of the skill
// table, so every turn is a walk: towards the player, or about the floor.
// Goal for SceneFrame / FieldUpdate: 1.3 or less (CPU time); the decision
// frame is shown for its cost.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "core/GameMode.h"
#include "dungeon/battle/TurnGrants.h"
#include "dungeon/battle/TurnLoop.h"
#include "dungeon/field/BattleField.h"
#include "dungeon/population/FloorPopulation.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/stage/StageFunctions.h"
#include "dungeon/unit/BattleUnit.h"
#include "engine/files/PakSet.h"
#include "engine/system/Random.h"
#include "gamedata/BtData.h"
#include "gamedata/GameDataInit.h"
#include "gamedata/PartyFunctions.h"
#include "platform/os/UserFolders.h"
#include "script/ScriptConstants.h"
#include "tools/common/HeadlessScreen.h"
#include "tools/common/ProgramData.h"
#include "tools/common/ScratchDocuments.h"
#include "tools/common/StageServices.h"

namespace {

constexpr int kUnits = 40;
constexpr double kFrame = 1.0 / 60.0;

enum class Frame { kFieldOnly, kWalking, kDeciding };

bool BeginFloor()
{
    InstallStageServices();
    InitGameData();
    SeedRandom(7);
    BTL_AddEquipment(SWORD_WOOD, 2, true);
    if (!BTL_LoadStage(1, 1, STAGETYPE_DUNGEON, 0, 0))
        return false;
    BTL_PreBeginStage();
    BTL_BeginStage();
    std::erase_if(g_BtData.skills, [](const SKILLINFO& skill) { return skill.id == RACE_PYTHON; });
    while (g_UnitList.size() < kUnits)
        if (SpawnEnemy(1, RACE_PYTHON, -1, -1, -1) == nullptr)
            return false;
    g_GameMode = MODE_BATTLE;
    return true;
}

bool AnyEnemyActed()
{
    return std::any_of(g_UnitList.begin(), g_UnitList.end(), [](const CBtUnit* unit) {
        return unit != g_PlayerUnit && GetTurnByte(static_cast<const CBattleUnit*>(unit)->status, kTurnActionCount) != 0;
    });
}

void Frames(benchmark::State& state, Frame kind)
{
    ScratchDocuments documents;
    platform::SetProgramFolder(TAMARO_SAMPLE_DIR);
    MountProgramData();
    if (!OpenHeadlessScreen(800, 600) || !BeginFloor()) {
        state.SkipWithError("the sample's floor cannot be set up");
        return;
    }
    CBtScene* scene = g_BtScene;
    // Every enemy has its turn in every frame: nothing plays it away here.
    // A walking enemy is kept walking in place; a deciding one stops, and
    // the pause after the last actions is skipped, so that the enemies'
    // phase comes in this frame.
    const auto frame = [&] {
        scene->state = 2;
        if (kind == Frame::kDeciding)
            scene->waitTime = 0;
        for (CBtUnit* unit : g_UnitList) {
            if (unit == g_PlayerUnit)
                continue;
            SetHasTurn(*static_cast<CBattleUnit*>(unit), true);
            if (kind == Frame::kDeciding)
                unit->CancelMotion(kMotionAll);
            else if (unit->motion.empty())
                unit->MoveTo(unit->position, 0.25, LinearEase);
        }
        if (kind == Frame::kFieldOnly)
            scene->battleField->Update(kFrame);
        else
            UpdateBattleScene(kFrame);
    };
    // A scene that never reached the enemies' phase would measure nothing:
    // the enemies must have acted within ten seconds of play.
    const bool fieldOnly = kind == Frame::kFieldOnly;
    for (int i = 0; !fieldOnly && !AnyEnemyActed() && i < 600; ++i)
        frame();
    if (!fieldOnly && !AnyEnemyActed())
        state.SkipWithError("no enemy acted within ten seconds of play");
    else
        for (auto _ : state)
            frame();
    BTL_ReleaseStage();
    ReleaseHeadlessDevice();
    g_PackSet.CloseAll();
}

void FieldUpdate(benchmark::State& state) { Frames(state, Frame::kFieldOnly); }
BENCHMARK(FieldUpdate)->Unit(benchmark::kMicrosecond);

void SceneFrame(benchmark::State& state) { Frames(state, Frame::kWalking); }
BENCHMARK(SceneFrame)->Unit(benchmark::kMicrosecond);

void DecisionFrame(benchmark::State& state) { Frames(state, Frame::kDeciding); }
BENCHMARK(DecisionFrame)->Unit(benchmark::kMicrosecond);

} // namespace
