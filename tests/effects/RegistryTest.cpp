/*
 * Checks how effects take slots, in which order a pass steps and draws them, and what clearing
 * leaves behind. ProbeEffect notes each step it is given and, if handed a list, its slot index on
 * each draw; its hook lets a test create effects in the middle of a pass. Slots form one table
 * shared by the layers, while g_EffectLayerCounts counts the effects per layer. Constructing a
 * probe registers it, so a test keeps the pointer just where it needs it again.
 */
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "effects/DelayEffect.h"
#include "engine/sound/DSSound.h"
#include "tests/effects/EffectsFixture.h"

namespace {

// Records its steps and draws; ends when its time reaches its end. A hook
// may run inside its update.
class ProbeEffect final : public CEffect {
public:
    explicit ProbeEffect(int32_t layer, double end = 100.0, std::vector<int>* drawn = nullptr)
        : CEffect(layer, 1, 1, 0.0, kRegisterMode), m_end(end), m_drawn(drawn)
    {
    }
    bool Update(double step) override
    {
        steps.push_back(step);
        if (onUpdate)
            onUpdate();
        // False ends the effect. The default end of 100 lies far beyond the longest run here, 60
        // steps of 0.05 or 3 seconds.
        return m_time < m_end;
    }
    bool Draw() override
    {
        if (m_drawn != nullptr)
            m_drawn->push_back(m_index);
        return true;
    }

    std::vector<double> steps;
    std::function<void()> onUpdate;

private:
    double m_end;
    std::vector<int>* m_drawn;
};

using RegistryTest = EffectsFixture;

TEST_F(RegistryTest, FreedSlotsAreReusedNewestFirstExceptOnLayerOne)
{
    std::vector<ProbeEffect*> effects;
    for (int i = 0; i < 9; ++i)
        effects.push_back(new ProbeEffect(3));
    // Slots 3 and 7 become free in this order, so the next taker outside layer 1 gets 7 and the
    // one after it 3, whatever their layers.
    delete effects[3];
    delete effects[7];
    EXPECT_EQ(g_EffectLayerCounts[3], 7);
    auto* layerOne = new ProbeEffect(1);
    EXPECT_EQ(layerOne->m_index, 9) << "layer 1 appends while slots are free";
    auto* first = new ProbeEffect(16);
    auto* second = new ProbeEffect(2);
    EXPECT_EQ(first->m_index, 7);
    EXPECT_EQ(second->m_index, 3);
    EXPECT_EQ(g_EffectLayerCounts[1], 1);
    EXPECT_EQ(g_EffectLayerCounts[16], 1);
}

TEST_F(RegistryTest, EffectsMadeDuringAPassStartWithStepZero)
{
    std::vector<int> drawn;
    auto* maker = new ProbeEffect(2, 100.0, &drawn); // slot 0
    auto* freed = new ProbeEffect(2);                 // slot 1, freed below
    new ProbeEffect(2, 100.0, &drawn);                // slot 2
    UpdateAllEffects(0.1);
    delete freed;
    ProbeEffect* refilled = nullptr;
    ProbeEffect* appended = nullptr;
    maker->onUpdate = [&] {
        // The hook runs in each update of the maker, so without this check the third pass would
        // create two more effects.
        if (refilled != nullptr)
            return;
        refilled = new ProbeEffect(2, 100.0, &drawn); // slot 1, above the maker
        appended = new ProbeEffect(2, 100.0, &drawn); // a new slot 3
    };
    UpdateAllEffects(0.1);
    ASSERT_NE(refilled, nullptr);
    EXPECT_EQ(refilled->m_index, 1);
    EXPECT_EQ(appended->m_index, 3);
    EXPECT_EQ(refilled->steps, std::vector<double>{0.0}) << "a freed slot above the position runs this pass";
    EXPECT_TRUE(appended->steps.empty()) << "an appended effect runs next pass";
    // Reads zero once the pass is over, though the pass was given 0.1.
    EXPECT_EQ(g_EffectDt, 0.0);

    DrawEffectLayer(2, 0xFFFFFFFF, true);
    EXPECT_EQ(drawn, (std::vector<int>{0, 1, 2})) << "the appended effect is not drawn before its update";
    UpdateAllEffects(0.1);
    EXPECT_EQ(appended->steps, std::vector<double>{0.0});
    EXPECT_EQ(refilled->steps, (std::vector<double>{0.0, 0.1}));
}

TEST_F(RegistryTest, AnEmptyLayerTouchesNothingAndLayerZeroUndoesItsStates)
{
    new ProbeEffect(0);
    // An effect is not drawn before its first update, so the probe needs this pass to be drawn on
    // layer 0 below.
    UpdateAllEffects(0.0);
    // Neither draw call below is for layer 7, so a write by the empty layer 3 would show.
    g_EffectDrawLayer = 7;
    DrawEffectLayer(3, 0xFFFFFFFF, true);
    EXPECT_TRUE(recording.device.changes.empty());
    EXPECT_EQ(g_EffectDrawLayer, 7);

    DrawEffectLayer(0, 0xFFFFFFFF, true);
    EXPECT_EQ(g_EffectDrawLayer, 0);
    std::vector<DWORD> renderStates;
    for (const RecordingDevice::StateChange& change : recording.device.changes)
        if (change.kind == RecordingDevice::StateChange::Render)
            renderStates.push_back(change.type);
    const std::vector<DWORD> set = {D3DRS_ALPHAREF,         D3DRS_ALPHAFUNC, D3DRS_ALPHATESTENABLE,
                                    D3DRS_ALPHABLENDENABLE, D3DRS_SRCBLEND,  D3DRS_DESTBLEND};
    // The states are undone in reverse: six changes from ALPHAREF to DESTBLEND, then six from
    // DESTBLEND back to ALPHAREF.
    std::vector<DWORD> expected = set;
    expected.insert(expected.end(), set.rbegin(), set.rend());
    // The effect camera's pass may set states of its own around them.
    std::vector<DWORD> layerStates;
    for (DWORD state : renderStates)
        if (std::find(set.begin(), set.end(), state) != set.end())
            layerStates.push_back(state);
    EXPECT_EQ(layerStates, expected);
}

TEST_F(RegistryTest, ClearingEmptiesEverythingAndDropsPendingEffects)
{
    SpyOnSpawns();
    const float at[3] = {1.0f, 2.0f, 3.0f};
    ASSERT_TRUE(CreateDelayEffect(13000, at, 1.0f, 0.5, nullptr, 0.0));
    auto* kept = new ProbeEffect(4);
    kept->m_flags |= kEffectKept;
    new ProbeEffect(1);
    ClearAllEffects();
    for (int layer = 0; layer < kEffectLayerCount; ++layer)
        EXPECT_EQ(g_EffectLayerCounts[layer], 0) << layer;
    EXPECT_EQ(kept->m_flags & kEffectRegistered, 0u) << "kept: unregistered, not deleted";
    // Clearing left the kept effect to the test, which must delete it itself.
    delete kept;
    auto* next = new ProbeEffect(5);
    EXPECT_EQ(next->m_index, 0);
    // Runs 3 seconds, six times the 0.5 given to CreateDelayEffect, so a pending effect that
    // outlived the clearing would have spawned by now.
    for (int frame = 0; frame < 60; ++frame)
        UpdateAllEffects(0.05);
    EXPECT_TRUE(spawns.empty());
}

TEST_F(RegistryTest, AZeroStepUpdatesEveryEffectButNotTheFadingSounds)
{
    auto* probe = new ProbeEffect(3);
    UpdateAllEffects(0.0);
    auto* sound = new DSSound();
    GetFadingSounds().push_back(std::make_unique<FadingSound>(sound));
    // The fading sound holds its own reference, so the test gives up the one from new.
    sound->Release();
    FadingSound& fading = *GetFadingSounds().back();
    fading.duration = 10.0;
    UpdateAllEffects(0.0);
    EXPECT_EQ(probe->steps, (std::vector<double>{0.0, 0.0}));
    EXPECT_EQ(fading.elapsed, 0.0);
    UpdateAllEffects(0.25);
    EXPECT_EQ(fading.elapsed, 0.25);
    ClearAllEffects();
    EXPECT_TRUE(GetFadingSounds().empty());
}

} // namespace
