/*
 * Checks the generated meshes of C3DModel and the CEffectModel that animates and draws one. The
 * tests on ParticleScene use a recording device whose buffers keep their bytes in memory, so
 * meshes are read back directly, and lock counts, state changes and refused buffers can be tested.
 * Models built with new are updated through the scene's registry. Setting refuseBuffers lasts to
 * the end of a test, so it comes after the buffers the test needs. The reset test swaps in an
 * application of its own and reads through Lock.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "render/EffectModel.h"
#include "render/ProceduralModel.h"
#include "render/Triangle.h"
#include "tests/render/ParticleScene.h"
#include "tests/support/MemoryBuffers.h"
#include "tests/support/platform/HeadlessDevice.h"

namespace {

constexpr float kPi = 3.1415927f;

// Copies the bytes straight from the memory buffer without a Lock, so it does not disturb the lock
// counts a test compares. The cast is unchecked: the mesh must come from the recording device.
std::vector<ModelVertex> Vertices(const C3DModel& model)
{
    const auto* buffer = static_cast<MemoryVertexBuffer*>(model.m_mesh->m_vertices.m_interface);
    std::vector<ModelVertex> vertices(buffer->bytes.size() / sizeof(ModelVertex));
    std::memcpy(vertices.data(), buffer->bytes.data(), buffer->bytes.size());
    return vertices;
}

std::vector<uint16_t> Indices(const C3DModel& model)
{
    const auto* buffer = static_cast<MemoryIndexBuffer*>(model.m_mesh->m_indices.m_interface);
    std::vector<uint16_t> indices(buffer->bytes.size() / sizeof(uint16_t));
    std::memcpy(indices.data(), buffer->bytes.data(), buffer->bytes.size());
    return indices;
}

SPrimitiveDesc ModelDescription(D3DCOLOR color = 0xFFFFFFFF)
{
    SPrimitiveDesc description;
    description.InitModel({0, 0, 0}, {1, 1, 1}, 0.0f, color, {0, 0, 1, 1});
    return description;
}

void HalfAlpha(float* out, const float*, double, double, EaseFunc, const float*, const float*)
{
    out[0] = 0.5f;
}

bool KeepModel(CEffectModel*)
{
    return true;
}

class ProceduralModelTest : public ::testing::Test {
protected:
    ParticleScene scene;
};

TEST_F(ProceduralModelTest, GridSizesAndRefusals)
{
    C3DModel model;
    // A ring has one vertex more than its segments: (8 + 1) * (2 + 1) = 27 vertices, and 8 * 2
    // quads of six indices make 96. The last quad starts at 9 + 7 = 16 and ends on the vertex one
    // row on, 16 + 9 = 25.
    ASSERT_TRUE(model.CreateGrid(8, 2));
    EXPECT_EQ(model.m_mesh->m_vertices.m_count, 27u);
    EXPECT_EQ(model.m_mesh->m_indices.m_count, 96u);
    const std::vector<uint16_t> indices = Indices(model);
    EXPECT_EQ(std::vector<uint16_t>(indices.begin(), indices.begin() + 6), (std::vector<uint16_t>{0, 1, 9, 1, 10, 9}));
    EXPECT_EQ(indices.back(), 25);

    const CMeshBuffer* built = model.m_mesh.get();
    struct Case {
        uint32_t segments, rings;
    };
    // No segments or rings divide by zero; more than 65,536 vertices wrap
    // 16-bit indices.
    for (const Case test : {Case{0, 2}, Case{8, 0}, Case{65535, 1}, Case{256, 256}}) {
        // The last two sizes would need 65536 * 2 = 131,072 and 257 * 257 = 66,049 vertices. A
        // refused size has to leave the old mesh and its segment count in place.
        EXPECT_FALSE(model.CreateGrid(test.segments, test.rings)) << test.segments << " x " << test.rings;
        EXPECT_EQ(model.m_mesh.get(), built);
        EXPECT_EQ(model.m_segments, 8u);
    }
    EXPECT_TRUE(model.CreateGrid(255, 255));
    EXPECT_EQ(model.m_mesh->m_vertices.m_count, 65536u);

    scene.Device().refuseBuffers = true;
    const CMeshBuffer* large = model.m_mesh.get();
    EXPECT_FALSE(model.CreateSphere(8, 2, 0.0f, kPi));
    EXPECT_EQ(model.m_mesh.get(), large);
}

TEST_F(ProceduralModelTest, ShapesPlaceTheirRings)
{
    C3DModel cone;
    // Top radius 1 and bottom radius 0 make a cone. Its tip is still a ring of nine vertices, 18
    // to 26, at one point, since each carries its own u of j / 8.
    ASSERT_TRUE(cone.CreateCylinder(8, 2, 1.0f, 0.0f));
    const std::vector<ModelVertex> coneVertices = Vertices(cone);
    for (int j = 0; j <= 8; ++j) {
        const ModelVertex& top = coneVertices[j];
        const ModelVertex& tip = coneVertices[2 * 9 + j];
        EXPECT_NEAR(top.x * top.x + top.z * top.z, 1.0f, 1e-5f);
        EXPECT_EQ(top.y, 1.0f);
        EXPECT_NEAR(tip.x, 0.0f, 1e-6f);
        EXPECT_EQ(tip.y, 0.0f);
        EXPECT_NEAR(tip.z, 0.0f, 1e-6f);
        EXPECT_FLOAT_EQ(tip.u, j / 8.0f);
        EXPECT_EQ(tip.v, 1.0f);
    }

    C3DModel sphere;
    sphere.m_color = 0xFF102030;
    // The angles run from pole to pole, so ring 2 of 4 lies at half of pi, the equator, and starts
    // at vertex 2 * 9 = 18.
    ASSERT_TRUE(sphere.CreateSphere(8, 4, 0.0f, kPi));
    const std::vector<ModelVertex> sphereVertices = Vertices(sphere);
    EXPECT_NEAR(sphereVertices.front().y, 1.0f, 1e-6f);
    EXPECT_NEAR(sphereVertices.back().y, -1.0f, 1e-6f);
    EXPECT_NEAR(sphereVertices[2 * 9].x, 0.0f, 1e-6f); // the equator's first point lies on +z
    EXPECT_NEAR(sphereVertices[2 * 9].z, 1.0f, 1e-6f);
    EXPECT_EQ(sphereVertices[20].diffuse, 0xFF102030u);
}

TEST_F(ProceduralModelTest, ColoursAndGradients)
{
    C3DModel plain;
    C3DModel graded;
    ASSERT_TRUE(plain.CreateCylinder(4, 2, 1.0f, 1.0f));
    ASSERT_TRUE(graded.CreateCylinder(4, 2, 1.0f, 1.0f));
    const D3DCOLOR color = 0x80336699;
    ASSERT_TRUE(plain.SetColor(color));
    ASSERT_TRUE(graded.SetColorGradient(D3DXCOLOR(color), D3DXCOLOR(color), LinearEase));
    const std::vector<ModelVertex> expected = Vertices(plain);
    EXPECT_EQ(std::memcmp(expected.data(), Vertices(graded).data(), expected.size() * sizeof(ModelVertex)), 0);
    EXPECT_EQ(graded.m_color, color);

    // Five vertices make a ring, so 0, 5 and 14 fall in the first, middle and last ring. Half way,
    // 127.5 rounds to 0x80 in the colour channels and is cut to 0x7F in alpha. The alpha gradient
    // replaces the vertices' alpha but leaves m_color at the start colour.
    ASSERT_TRUE(graded.SetColorGradient(D3DXCOLOR(0xFF000000), D3DXCOLOR(0x00FFFFFF), LinearEase));
    ASSERT_TRUE(graded.SetAlphaGradient(0, 255, LinearEase));
    const std::vector<ModelVertex> rings = Vertices(graded);
    EXPECT_EQ(rings[0].diffuse, 0x00000000u);
    EXPECT_EQ(rings[5].diffuse, 0x7F808080u); // channels round, the alpha gradient truncates
    EXPECT_EQ(rings[14].diffuse, 0xFFFFFFFFu);
    EXPECT_EQ(graded.m_color, 0xFF000000u);

    // 300 has to be clamped; cut to its low byte it would come out as 44.
    ASSERT_TRUE(graded.SetAlpha(300));
    EXPECT_EQ(Vertices(graded)[7].diffuse >> 24, 255u);
    EXPECT_EQ(graded.m_color >> 24, 255u);
}

TEST_F(ProceduralModelTest, ShatterMakesOneFlyingShardPerTriangle)
{
    C3DModel model;
    model.m_color = 0xFF00FF00;
    // Two triangles per quad make 8 * 2 * 2 = 32, the collapsed ones at the poles included, hence
    // the 32 shards.
    ASSERT_TRUE(model.CreateSphere(8, 2, 0.0f, kPi));
    D3DXMATRIX world;
    D3DXMatrixTranslation(&world, 10.0f, 0.0f, 0.0f);
    ASSERT_TRUE(model.Shatter("missing", 1.0, 2.0f, 6, &world, nullptr));
    const CVertexMgr* batcher = g_VertexMgrTable[6];
    ASSERT_NE(batcher, nullptr);
    ASSERT_EQ(batcher->m_pool.Count(), 32);
    for (int32_t i = 0; i < batcher->m_pool.Count(); ++i) {
        const auto* shard = dynamic_cast<const CTriangle*>(batcher->m_pool[i]);
        ASSERT_NE(shard, nullptr);
        // Corners are stored relative to the shard's centre, so they add up to zero. The position
        // holds the place in the world: a unit sphere moved by 10 has no point with x below 9.
        const D3DXVECTOR3 sum = shard->m_corners[0] + shard->m_corners[1] + shard->m_corners[2];
        EXPECT_NEAR(D3DXVec3Length(&sum), 0.0f, 1e-5f);
        EXPECT_GT(shard->m_current.billboard.position.x, 8.0f);
        EXPECT_EQ(shard->m_colors[1], 0xFF00FF00u);
        EXPECT_GE(shard->m_lifetime, 0.7);
        EXPECT_LE(shard->m_lifetime, 1.3);
        EXPECT_FALSE(shard->m_positionTrack.Skipped());
        EXPECT_EQ(shard->m_texture, nullptr); // "missing" is no picture
    }
    scene.Device().refuseBuffers = true;
    C3DModel empty;
    EXPECT_FALSE(empty.Shatter("missing", 1.0, 2.0f, 6, nullptr, nullptr));
}

TEST_F(ProceduralModelTest, ResizeKeepsTheSmallerCount)
{
    CBasicVertexBuffer<IDirect3DVertexBuffer9> buffer(kModelVertexFvf, 4);
    ASSERT_TRUE(buffer.Resize(4, false));
    auto* first = static_cast<MemoryVertexBuffer*>(buffer.m_interface);
    for (size_t i = 0; i < first->bytes.size(); ++i)
        first->bytes[i] = static_cast<uint8_t>(i + 1);
    struct Case {
        uint32_t count;
        size_t kept;
    };
    std::vector<uint8_t> before = first->bytes;
    // An element takes 4 bytes. Growing from 4 to 6 keeps the 16 old bytes of 24; shrinking from 6
    // to 2 keeps the first 8.
    for (const Case test : {Case{6, 16}, Case{2, 8}}) {
        ASSERT_TRUE(buffer.Resize(test.count, true));
        const auto* resized = static_cast<MemoryVertexBuffer*>(buffer.m_interface);
        ASSERT_EQ(resized->bytes.size(), test.count * 4u);
        EXPECT_TRUE(std::equal(resized->bytes.begin(), resized->bytes.begin() + test.kept, before.begin()));
        EXPECT_EQ(buffer.m_count, test.count);
    }
    D3DVERTEXBUFFER_DESC desc{};
    buffer.m_interface->GetDesc(&desc);
    EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);

    // With new buffers refused, success shows that none was needed: 2 is already the count, and 0
    // just lets go of the interface. A count of 9 does need one, and its failure must keep the old
    // buffer.
    scene.Device().refuseBuffers = true;
    IDirect3DVertexBuffer9* kept = buffer.m_interface;
    EXPECT_FALSE(buffer.Resize(9, true));
    EXPECT_EQ(buffer.m_interface, kept);
    EXPECT_TRUE(buffer.Resize(2, true));
    EXPECT_TRUE(buffer.Resize(0, true));
    EXPECT_EQ(buffer.m_interface, nullptr);
}

TEST_F(ProceduralModelTest, UnchangedAlphasAreNotWrittenAgain)
{
    auto* model = new CEffectModel(ModelDescription(), 5.0, 0);
    ASSERT_TRUE(model->m_model.CreateSphere(8, 2, 0.0f, kPi));
    model->m_alphaTrack.function = HalfAlpha;
    RecordingDevice& device = scene.Device();
    scene.registry.UpdateAllEffects(0.1);
    const int locks = device.bufferLocks;
    EXPECT_EQ(model->m_firstColor, 0x7FFFFFFFu);
    EXPECT_EQ(Vertices(model->m_model)[3].diffuse, 0x7FFFFFFFu);
    const int read = device.bufferLocks;
    // The alpha stays at 0x7F through four more updates, so the vertex buffer must not be locked
    // again.
    for (int frame = 0; frame < 4; ++frame)
        scene.registry.UpdateAllEffects(0.1);
    EXPECT_EQ(device.bufferLocks, read);
    EXPECT_GT(locks, 0);
}

TEST_F(ProceduralModelTest, AnEndCallbackKeepsTheModelWithItsTracksFrozen)
{
    auto* kept = new CEffectModel(ModelDescription(), 0.5, 2);
    kept->m_positionTrack = {InterpolateVector3Rate, LinearEase, {1, 0, 0}, {}};
    kept->m_endCallback = KeepModel;
    new CEffectModel(ModelDescription(), 0.5, 2);
    // Six steps of 0.25 run past the lifetime of 0.5. The model without a callback leaves the
    // registry, so the test keeps no pointer to it. The other's clock runs on to 1.25 while its
    // position stays at 0.25, reached at rate 1 before the lifetime was up.
    for (int frame = 0; frame < 6; ++frame)
        scene.registry.UpdateAllEffects(0.25);
    EXPECT_EQ(scene.registry.LiveCount(2), 1);
    EXPECT_FLOAT_EQ(kept->m_position.x, 0.25f);
    EXPECT_DOUBLE_EQ(kept->m_time, 1.25);
}

TEST_F(ProceduralModelTest, MatricesOfAnEffectModel)
{
    SPrimitiveDesc description;
    description.InitModel({1, 2, 3}, {2, 2, 2}, 0.0f, 0xFFFFFFFF, {0.25f, 0.0f, 0.75f, 1.0f});
    CEffectModel model(description, 1.0, 0);
    const D3DXMATRIX texture = model.GetTextureMatrix();
    // The rectangle is 0.75 - 0.25 = 0.5 wide and starts at 0.25, so u = 1 maps to 0.75. The
    // offset stands in the third row because two-component coordinates take 1 as their third.
    EXPECT_FLOAT_EQ(texture._11, 0.5f);
    EXPECT_FLOAT_EQ(texture._22, 1.0f);
    EXPECT_FLOAT_EQ(texture._33, 0.0f);
    EXPECT_FLOAT_EQ(texture._31, 0.25f);
    EXPECT_FLOAT_EQ(texture._32, 0.0f);
    EXPECT_FLOAT_EQ(texture._41, 0.0f);

    const D3DXVECTOR3 direction(1, 0, 0);
    // The direction turns the model's +y axis onto +x: (0, 1, 0) is scaled by 2, turned to (2, 0,
    // 0) and moved by (1, 2, 3) to (3, 2, 3). A null direction drops the turn, so y becomes 2 + 2
    // = 4.
    model.SetDirection(&direction);
    const D3DXVECTOR3 up(0, 1, 0);
    D3DXVECTOR3 placed;
    D3DXMATRIX world = model.GetWorldMatrix();
    D3DXVec3TransformCoord(&placed, &up, &world);
    EXPECT_NEAR(placed.x, 3.0f, 1e-5f);
    EXPECT_NEAR(placed.y, 2.0f, 1e-5f);
    EXPECT_NEAR(placed.z, 3.0f, 1e-5f);
    model.SetDirection(nullptr);
    world = model.GetWorldMatrix();
    D3DXVec3TransformCoord(&placed, &up, &world);
    EXPECT_NEAR(placed.y, 4.0f, 1e-5f);
}

TEST_F(ProceduralModelTest, DrawingSetsItsStatesAndRestoresThem)
{
    RecordingDevice& device = scene.Device();
    device.SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    device.SetRenderState(D3DRS_LIGHTING, TRUE);
    CEffectModel model(ModelDescription(), 1.0, 0);
    ASSERT_TRUE(model.m_model.CreateSphere(8, 2, 0.0f, kPi));
    model.m_clipFlag = 1;
    model.m_depthTest = 0;
    // Drops the changes made by the set-up above, so the list holds what Draw did.
    device.changes.clear();
    EXPECT_TRUE(model.Draw());
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].primitiveCount, 32u);
    EXPECT_EQ(device.draws[0].fvf, 0x142u);
    // Returns the first value Draw gave a state, the one used for drawing, and not the later one
    // that restores it. 0xFFFF stands for a state that was not set.
    const auto setTo = [&](D3DRENDERSTATETYPE state) {
        for (const RecordingDevice::StateChange& change : device.changes)
            if (change.kind == RecordingDevice::StateChange::Render && change.type == static_cast<DWORD>(state))
                return change.value;
        return DWORD{0xFFFF};
    };
    EXPECT_EQ(setTo(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_NONE));
    EXPECT_EQ(setTo(D3DRS_ZENABLE), 0u);
    EXPECT_EQ(setTo(D3DRS_CLIPPLANEENABLE), 1u);
    EXPECT_EQ(setTo(D3DRS_LIGHTING), static_cast<DWORD>(FALSE));
    EXPECT_EQ(device.RenderState(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CW));
    EXPECT_EQ(device.RenderState(D3DRS_LIGHTING), static_cast<DWORD>(TRUE));
    EXPECT_EQ(device.RenderState(D3DRS_CLIPPLANEENABLE), 0u);
    DWORD flags = 9;
    device.GetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, &flags);
    EXPECT_EQ(flags, 0u);
}

// The buffers are managed: a device reset neither refuses them nor loses
// their contents.
class ProceduralModelResetTest : public HeadlessDevice {};

TEST_F(ProceduralModelResetTest, BuffersSurviveADeviceReset)
{
    D3DApplication application;
    application.m_device = m_device;
    D3DApplication* saved = g_D3DApplication;
    g_D3DApplication = &application;
    {
        // The inner block destroys the model while the global still points at this application.
        C3DModel model;
        ASSERT_TRUE(model.CreateCylinder(6, 3, 1.0f, 0.5f));
        ASSERT_EQ(m_device->Reset(&m_parameters), D3D_OK);
        void* data = nullptr;
        ASSERT_EQ(model.m_mesh->m_vertices.m_interface->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
        const auto* vertices = static_cast<const ModelVertex*>(data);
        EXPECT_FLOAT_EQ(vertices[0].y, 1.0f);
        // Four rings of 6 + 1 vertices make 28, so 27 is the last vertex of the bottom ring.
        EXPECT_FLOAT_EQ(vertices[27].y, 0.0f);
        EXPECT_FLOAT_EQ(vertices[27].v, 1.0f);
        model.m_mesh->m_vertices.m_interface->Unlock();
    }
    g_D3DApplication = saved;
}

} // namespace
