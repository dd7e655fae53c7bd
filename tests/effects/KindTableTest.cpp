#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "effects/DelayEffect.h"
#include "effects/EffectKinds.h"
#include "effects/Registry.h"
#include "gamedata/BuiltinTables.h"
#include "render/VertexMgr.h"
#include "tests/effects/StormFixture.h"

namespace {

using KindTableTest = StormFixture;

// Registered effects other than delayed ones, and live particles.
int MadeSomething()
{
    int made = 0;
    for (int i = 0; i < g_EffectRegistry.m_slots.Count(); ++i) {
        const CEffect* effect = g_EffectRegistry.m_slots[i];
        if (effect != nullptr && dynamic_cast<const CDelayEffect*>(effect) == nullptr &&
            dynamic_cast<const CVertexMgr*>(effect) == nullptr)
            ++made;
    }
    for (int layer = 0; layer < kEffectLayerCount; ++layer) {
        const CVertexMgr* batcher = g_VertexMgrTable[layer];
        if (batcher != nullptr)
            made += batcher->m_pool.Count() - batcher->m_pool.FreeCount();
    }
    return made;
}

// Every code shows something or plays a cue once its delay has passed.
TEST_F(KindTableTest, EveryCodeOfTheTableSpawnsARealEffect)
{
    const float at[3] = {0.0f, 1.0f, 0.0f};
    const float target[3] = {10.0f, 1.0f, 0.0f};
    for (int i = 0; i < g_EffectKindRowCount; ++i) {
        const EffectKindRow& row = g_EffectKindRows[i];
        if (row.first <= 2)
            continue; // the sound and the voice, which play a name
        for (int32_t kind = row.first; kind <= row.last; ++kind) {
            if (kind == 871)
                continue; // the flare breathes only from a boss on the floor
            SCOPED_TRACE(kind);
            TakeSounds();
            ASSERT_TRUE(CreateDelayEffect(kind, at, 1.0f, 0.0, target, 0.5));
            UpdateAllEffects(0.0);
            UpdateAllEffects(0.1);
            EXPECT_TRUE(MadeSomething() > 0 || !TakeSounds().empty());
            ClearAllEffects();
        }
    }
}

} // namespace

namespace {

// The actions of the built-in skill-effect table whose effects have a
// family of their own start and hit with that family's spawns, never with
// the plain spark alone.
TEST_F(KindTableTest, BuiltinActionsFireTheirOwnEffectFamilies)
{
    const struct {
        int32_t action;
        std::vector<std::string> spawns; // start, then hit
    } cases[] = {
        {200, {"SpawnShotBall", "SpawnHitSparkRed"}},
        {231, {"SpawnGlaciationS"}},
        {750, {"SpawnShotBall", "SpawnHitSparkRed"}},
        {831, {"SpawnHitThrustRed", "SpawnHitSparkRed"}},
        {841, {"SpawnHitThrustBlue", "SpawnHitSparkRed"}},
        {850, {"SpawnEffectSuck"}},
        {852, {"SpawnFireL"}},
        {855, {"SpawnGlaciationL"}},
        {870, {"SpawnCriticalHitOrange"}},
        {881, {"SpawnMoveFireBlue"}},
        {1000, {"SpawnMoveFireRed", "SpawnHitSparkRed"}},
        {1001, {"SpawnMoveFireSpear", "SpawnGungnirHit"}},
        {1002, {"SpawnMoveFireBlue", "SpawnHitSparkRed"}},
    };
    const std::vector<SKILLEFFECTINFO> table = BuildSkillEffectTable();
    std::vector<std::string> spawned;
    SetKindSpawnSpy([&](const char* name, const SpawnArgs&) { spawned.emplace_back(name); });
    const float at[3] = {0.0f, 1.0f, 0.0f};
    const float target[3] = {10.0f, 1.0f, 0.0f};
    for (const auto& c : cases) {
        const auto row = std::find_if(table.begin(), table.end(), [&](const SKILLEFFECTINFO& e) { return e.id == c.action; });
        ASSERT_NE(row, table.end()) << c.action;
        spawned.clear();
        for (const int32_t kind : {row->startEffect, row->hitEffect}) {
            if (kind == 0)
                continue;
            ASSERT_TRUE(CreateDelayEffect(kind, at, 1.0f, 0.0, target, 0.5)) << c.action;
            UpdateAllEffects(0.0);
            UpdateAllEffects(0.1);
        }
        EXPECT_EQ(spawned, c.spawns) << c.action;
        ClearAllEffects();
    }
    SetKindSpawnSpy({});
}

} // namespace
