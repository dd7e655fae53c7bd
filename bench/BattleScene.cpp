// Frames of the dungeon stage during the enemies' turns on a 20 x 20 room
// with 40 units, against the field's update alone: SceneFrame while the
// enemies walk their steps (what most frames of a turn are: every enemy
// decides and steps once, then walks for a quarter second), DecisionFrame
// with every enemy deciding and stepping in the frame itself (once a turn
// in play). The enemies are of a race without special actions, and the
// bench's tables give them no attack, so every turn is a walk: towards the
// player, or around it once they crowd it. Goal for SceneFrame /
// FieldUpdate: 1.3 or less (CPU time); the decision frame is shown for its
// cost.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/GameMode.h"
#include "dungeon/battle/TurnGrants.h"
#include "dungeon/battle/TurnLoop.h"
#include "dungeon/field/BattleField.h"
#include "dungeon/floor/RogueMap.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/unit/BattleUnit.h"
#include "gamedata/BtData.h"
#include "render/FieldMap.h"
#include "script/ScriptConstants.h"
#include "tools/common/HeadlessDevice.h"

namespace {

constexpr int kRoom = 20;
constexpr int kUnits = 40;
constexpr double kFrame = 1.0 / 60.0;

enum class Frame { kFieldOnly, kWalking, kDeciding };

void Frames(benchmark::State& state, Frame kind)
{
    // The field's update runs the effects, which need a device.
    if (!MakeHeadlessDevice(320, 240, true)) {
        state.SkipWithError("no device");
        return;
    }
    g_BtData.races.clear();
    for (int32_t race : {int32_t{RACE_KAEDE}, int32_t{RACE_RACOONDOG}}) {
        RACEINFO info{};
        info.id = race;
        info.values[0] = 1;
        g_BtData.races.push_back(info);
    }
    auto* fieldMap = new CFieldMap; // the scene runs while a field map is loaded
    auto* scene = new CBtScene(STAGE_FOREST);
    g_BtScene = scene;
    scene->battleField = new CBattleField;
    std::vector<RogueTile> tiles(kRoom * kRoom, RogueTile{0, kTileRoom, 1, 0, nullptr, nullptr});
    scene->battleField->CreateSingleRoomMap("bench", kRoom, kRoom, tiles);
    g_PlayerUnit = g_CameraTargetUnit = new CBattleUnit(RACE_KAEDE);
    g_PlayerUnit->SetCell(0, 0);
    for (int i = 1; i < kUnits; ++i) {
        auto* unit = new CBattleUnit(RACE_RACOONDOG);
        unit->SetCell(i % kRoom, i / kRoom * 4);
    }
    g_GameMode = MODE_BATTLE;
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
    for (auto _ : state)
        frame();
    delete scene;
    g_BtScene = nullptr;
    fieldMap->Release();
    ReleaseHeadlessDevice();
}

void FieldUpdate(benchmark::State& state) { Frames(state, Frame::kFieldOnly); }
BENCHMARK(FieldUpdate)->Unit(benchmark::kMicrosecond);

void SceneFrame(benchmark::State& state) { Frames(state, Frame::kWalking); }
BENCHMARK(SceneFrame)->Unit(benchmark::kMicrosecond);

void DecisionFrame(benchmark::State& state) { Frames(state, Frame::kDeciding); }
BENCHMARK(DecisionFrame)->Unit(benchmark::kMicrosecond);

} // namespace
