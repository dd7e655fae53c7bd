#include <set>
#include <string>

#include "effects/DelayEffect.h"
#include "effects/EffectKinds.h"
#include "effects/Registry.h"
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
