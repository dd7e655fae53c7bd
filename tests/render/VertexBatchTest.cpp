/*
 * Checks how billboards and primitives are stored in the slots of a layer's pool and gathered into
 * draws, by running frames of a ParticleScene and reading what its recording device received.
 * Objects are drawn in slot order, and neighbours share a draw as long as texture, depth test and
 * vertex format agree and the batch is not full. Other tests cover ownership: which objects are
 * deleted when they expire or are refused, and which are left to the caller.
 */
#include <gtest/gtest.h>

#include "render/Primitive.h"
#include "render/VertexMgr.h"
#include "tests/render/ParticleScene.h"
#include "tests/support/LogCapture.h"

namespace {

class VertexBatchTest : public ::testing::Test {
protected:
    // Makes a billboard and hands it over to its layer. The billboard takes its own reference to
    // the texture, so a test still releases the one it got from MakeBareTexture. A null texture
    // leaves it untextured.
    CBillboard* Add(D3DTexture* texture, const D3DXVECTOR3& position = {0, 0, 0}, bool lowestFree = false,
                    int32_t layer = 0, double lifetime = 5.0)
    {
        auto* billboard = new CBillboard(ParticleScene::Description(position), lifetime, layer);
        if (texture != nullptr) {
            ++texture->m_references;
            billboard->m_texture = texture;
        }
        return AddBillboard(billboard, lowestFree);
    }

    // Triangles of each recorded draw, in draw order; one billboard counts as two.
    std::vector<UINT> DrawnPrimitives() const
    {
        std::vector<UINT> counts;
        for (const RecordingDevice::Draw& draw : scene.recording.device.draws)
            counts.push_back(draw.primitiveCount);
        return counts;
    }

    ParticleScene scene;
};

TEST_F(VertexBatchTest, RunsOfOneTextureSplitAt256Quads)
{
    D3DTexture* texture = MakeBareTexture();
    for (int i = 0; i < 300; ++i)
        Add(texture);
    scene.Frame(0.0, 0);
    // 256 quads fill the first draw with 512 triangles, and the remaining 44 make 88.
    EXPECT_EQ(DrawnPrimitives(), (std::vector<UINT>{512, 88}));
    for (const RecordingDevice::Draw& draw : scene.Device().draws) {
        EXPECT_EQ(draw.type, D3DPT_TRIANGLELIST);
        EXPECT_EQ(draw.fvf, 0x1C4u);
        EXPECT_EQ(draw.stride, 32u);
    }
    texture->Release();
}

TEST_F(VertexBatchTest, EveryChangeOfTextureDepthOrFormatStartsADraw)
{
    D3DTexture* a = MakeBareTexture();
    D3DTexture* b = MakeBareTexture();
    Add(a);
    Add(b);
    Add(a);
    // The texture is the same as that of the billboard before it, so only the depth test can split
    // this one off.
    Add(a)->m_depthTest = 0;
    auto* primitive = new CPrimitive(ParticleScene::Description({0, 0, 0}), 5.0, 0, false, {0, 1, 0}, false);
    primitive->m_texture = a;
    ++a->m_references;
    AddBillboard(primitive, false);
    scene.Frame(0.0, 0);
    EXPECT_EQ(DrawnPrimitives(), (std::vector<UINT>{2, 2, 2, 2, 2}));
    // The primitive comes last and has vertices of 28 bytes where billboards have 32, so the two
    // cannot share a draw even with one texture.
    EXPECT_EQ(scene.Device().draws.back().fvf, 0x1C2u);
    EXPECT_EQ(scene.Device().draws.back().stride, 28u);
    a->Release();
    b->Release();
}

TEST_F(VertexBatchTest, ADrawLeavesSamplerDepthAndLightingAsTheyWere)
{
    RecordingDevice& device = scene.Device();
    device.SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device.SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_MIRROR);
    device.SetRenderState(D3DRS_ZENABLE, TRUE);
    device.SetRenderState(D3DRS_LIGHTING, TRUE);
    // Switching the depth test off gives the draw a reason to change D3DRS_ZENABLE, which was set
    // to TRUE above and must read TRUE again afterwards.
    Add(nullptr)->m_depthTest = 0;
    scene.Frame(0.0, 0);
    ASSERT_EQ(device.draws.size(), 1u);
    DWORD value = 0;
    device.GetSamplerState(0, D3DSAMP_ADDRESSU, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTADDRESS_CLAMP));
    device.GetSamplerState(0, D3DSAMP_ADDRESSV, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTADDRESS_MIRROR));
    EXPECT_EQ(device.RenderState(D3DRS_ZENABLE), static_cast<DWORD>(TRUE));
    EXPECT_EQ(device.RenderState(D3DRS_LIGHTING), static_cast<DWORD>(TRUE));
}

TEST_F(VertexBatchTest, AddingAHeldBillboardKeepsItsSlot)
{
    CBillboard* billboard = Add(nullptr);
    const int32_t slot = billboard->m_poolIndex;
    // Asking for the lowest free slot the second time must not move the billboard or make the pool
    // count it twice.
    EXPECT_EQ(AddBillboard(billboard, true), billboard);
    EXPECT_EQ(billboard->m_poolIndex, slot);
    EXPECT_EQ(g_VertexMgrTable[0]->m_pool.Count(), 1);
}

TEST_F(VertexBatchTest, TheLayerEntryIsNullAtTheUpdateItsLastBillboardDies)
{
    Add(nullptr, {0, 0, 0}, false, 5, 0.3);
    // Two frames of 0.2 add up to more than the lifetime of 0.3, yet the billboard is still alive
    // after them. The third update ends it and must clear the table entry in that same call, not
    // in a later one.
    scene.Frame(0.2, 5);
    scene.Frame(0.2, 5);
    EXPECT_NE(g_VertexMgrTable[5], nullptr);
    EXPECT_EQ(scene.registry.LiveCount(5), 1);
    scene.registry.UpdateAllEffects(0.2);
    EXPECT_EQ(g_VertexMgrTable[5], nullptr);
    EXPECT_EQ(scene.registry.LiveCount(5), 0);
}

TEST_F(VertexBatchTest, SlotRulesDecideTheDrawOrder)
{
    // Slots 0-3, then 1 and 3 freed (3 last).
    CBillboard* held[4];
    for (int i = 0; i < 4; ++i)
        held[i] = Add(nullptr, {static_cast<float>(i), 0, 0});
    held[1]->m_lifetime = 0.0;
    held[3]->m_lifetime = 0.0;
    // With a lifetime of 0 even an update of no time removes the two billboards and frees their
    // slots.
    scene.registry.UpdateAllEffects(0.0);
    struct Case {
        bool lowestFree;
        int32_t slot;
    };
    // The first add asks for the lowest free slot and gets 1. The second does not, and takes the
    // freed slot 3 instead of a new slot 4.
    for (const Case test : {Case{true, 1}, Case{false, 3}})
        EXPECT_EQ(Add(nullptr, {-5, 0, 0}, test.lowestFree)->m_poolIndex, test.slot) << test.lowestFree;
    scene.Frame(0.0, 0);
    // The first new billboard (at x = -5) now draws second, before slot 2's.
    const std::vector<ParticleScreenVertex> vertices = ParticleScene::ScreenVertices(scene.Device().draws.at(0));
    // Four billboards of four vertices share one draw, so vertices[4] opens slot 1 and vertices[8]
    // opens slot 2, whose billboard stands at x = 2.
    ASSERT_EQ(vertices.size(), 16u);
    EXPECT_LT(vertices[4].x, vertices[0].x);
    EXPECT_GT(vertices[8].x, vertices[0].x);
}

TEST_F(VertexBatchTest, AKeptBillboardIsLetGoNotDeleted)
{
    auto* kept = new CBillboard(ParticleScene::Description({0, 0, 0}), 0.1, 0);
    // The flag leaves ownership with the test: expiry and clearing only take the billboard out of
    // the registry, so the test deletes it at the end.
    kept->m_flags |= kEffectKept;
    AddBillboard(kept, false);
    scene.Frame(0.0, 0);
    scene.Frame(0.2, 0);
    EXPECT_EQ(g_VertexMgrTable[0], nullptr);
    EXPECT_EQ(kept->m_flags & kEffectRegistered, 0u);
    EXPECT_NE(kept->m_flags & kEffectStarted, 0u);

    // Clearing the registry lets go of a kept billboard too.
    kept->m_lifetime = 5.0;
    // Can be added again because the expiry cleared its registered flag. No update follows, so the
    // clearing alone lets it go this time.
    AddBillboard(kept, false);
    scene.registry.ClearAllEffects();
    EXPECT_EQ(kept->m_flags & kEffectRegistered, 0u);
    delete kept;
}

TEST_F(VertexBatchTest, ALayerOutsideTheTableIsRefused)
{
    LogCapture log;
    // The nearest values outside the valid range of 0 to 16, one at each end.
    for (int32_t layer : {-1, 17}) {
        auto* kept = new CBillboard(ParticleScene::Description({0, 0, 0}), 1.0, layer);
        kept->m_flags |= kEffectKept;
        EXPECT_EQ(AddBillboard(kept, false), nullptr);
        EXPECT_EQ(kept->m_flags & kEffectRegistered, 0u);
        delete kept;
        // An owned one is deleted: the leak checker would see it otherwise.
        EXPECT_EQ(AddBillboard(new CBillboard(ParticleScene::Description({0, 0, 0}), 1.0, layer), false), nullptr);
    }
    EXPECT_TRUE(log.Contains("AddBillboard: layer 17 is outside 0-16"));
    EXPECT_EQ(AddBillboard(nullptr, false), nullptr);
}

TEST_F(VertexBatchTest, QuadIndicesMakeTwoTrianglesPerQuad)
{
    Add(nullptr);
    const uint16_t expected[12] = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(g_QuadIndices[i], expected[i]) << i;
    // The last index must name the last vertex of a full batch, which ties the two batch constants
    // together at four vertices and six indices a quad.
    EXPECT_EQ(g_QuadIndices[kBatchQuads * 6 - 1], kBatchVertices - 1);
}

} // namespace
