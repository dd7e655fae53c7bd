// A steady scene of 10,000 billboards of one texture, updated and drawn
// frame after frame: the draws it takes and the heap it does not touch.
#include <gtest/gtest.h>

#include "render/VertexMgr.h"
#include "tests/render/HeapCounter.h"
#include "tests/render/ParticleScene.h"

namespace {

constexpr int kBillboards = 10000;

class SteadySceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_texture = MakeBareTexture();
        for (int i = 0; i < kBillboards; ++i) {
            // Lays the billboards out as 100 columns by 100 rows, from (-4, -3) for i = 0 to
            // (3.92, 2.94) for i = 9999.
            const D3DXVECTOR3 position(static_cast<float>(i % 100) * 0.08f - 4.0f,
                                       static_cast<float>(i / 100) * 0.06f - 3.0f, 0.0f);
            // A lifetime of 1000 outlasts the 20 frames of 1/60 each, so no billboard dies during
            // the test.
            auto* billboard = new CBillboard(ParticleScene::Description(position), 1000.0, 0);
            billboard->m_positionTrack = {InterpolateVector3Rate, LinearEase, {0.0f, 0.1f, 0.0f}, {}};
            billboard->m_texture = m_texture;
            // One reference for each billboard, besides the fixture's own that TearDown releases.
            ++m_texture->m_references;
            AddBillboard(billboard, false);
        }
    }
    void TearDown() override
    {
        m_scene.registry.ClearAllEffects();
        m_texture->Release();
    }

    ParticleScene m_scene;
    D3DTexture* m_texture = nullptr;
};

TEST_F(SteadySceneTest, FortyDrawsAFrameAndNoAllocations)
{
    RecordingDevice& device = m_scene.Device();
    // The recorder must not allocate during the counted frames: vertices are not kept, and clear()
    // leaves the reserved capacity in place.
    device.keepVertices = false;
    device.draws.reserve(64);
    device.changes.reserve(1024);
    size_t allocations = 0;
    for (int frame = 1; frame <= 20; ++frame) {
        // The first ten frames may still allocate; only frames 11 to 20 are counted.
        if (frame == 11)
            allocations = HeapAllocations();
        device.draws.clear();
        device.changes.clear();
        m_scene.Frame(1.0 / 60, 0);
        // 10,000 quads at 256 a draw make 39 full draws and one of 16.
        ASSERT_EQ(device.draws.size(), 40u) << "frame " << frame;
    }
    EXPECT_GT(allocations, static_cast<size_t>(kBillboards)); // the counter sees the billboards made
    EXPECT_EQ(HeapAllocations() - allocations, 0u);
}

} // namespace
