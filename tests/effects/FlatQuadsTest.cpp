#include <cmath>

#include "effects/HitSpark.h"
#include "render/Primitive.h"
#include "tests/effects/EffectsFixture.h"

namespace {

using FlatQuadsTest = EffectsFixture;

// The corners of the one world quad on a layer, as drawn now.
std::vector<D3DXVECTOR3> OnlyQuadCorners(int layer)
{
    const CVertexMgr* batcher = g_VertexMgrTable[layer];
    CPrimitive* quad = nullptr;
    for (int i = 0; batcher != nullptr && i < batcher->m_pool.Count(); ++i)
        if (auto* found = dynamic_cast<CPrimitive*>(batcher->m_pool[i]))
            quad = found;
    if (quad == nullptr)
        return {};
    ParticleWorldVertex vertices[4];
    quad->BuildVertices(vertices);
    std::vector<D3DXVECTOR3> corners;
    for (const ParticleWorldVertex& v : vertices)
        corners.emplace_back(v.x, v.y, v.z);
    return corners;
}

// The growing ring of the crushing blow and the trap markers lies on the
// ground: all its corners at the height it was placed at, spread out in x
// and z.
TEST_F(FlatQuadsTest, AGrowingGroundRingLiesFlat)
{
    const D3DXVECTOR3 at(2.0f, 1.0f, -3.0f);
    SpawnFlatGrowingRing("circle_11", 1.0, at, 4.0f, 0xFFFFFFFF, 2, 1);
    UpdateAllEffects(0.0);
    UpdateAllEffects(0.5);
    const std::vector<D3DXVECTOR3> corners = OnlyQuadCorners(2);
    ASSERT_EQ(corners.size(), 4u);
    for (const D3DXVECTOR3& corner : corners)
        EXPECT_NEAR(corner.y, at.y, 1e-4f);
    EXPECT_GT(std::fabs(corners[1].x - corners[0].x) + std::fabs(corners[1].z - corners[0].z), 1.0f);
    EXPECT_GT(std::fabs(corners[2].x - corners[0].x) + std::fabs(corners[2].z - corners[0].z), 1.0f);
}

// A directed spark is a streak: its length runs along its direction, for
// rising and sideways directions alike.
TEST_F(FlatQuadsTest, ADirectedSparkStreaksAlongItsDirection)
{
    for (D3DXVECTOR3 direction : {D3DXVECTOR3(0.2f, 1.0f, 0.1f), D3DXVECTOR3(1.0f, 0.0f, 0.0f),
                                  D3DXVECTOR3(0.0f, -1.0f, 0.0f), D3DXVECTOR3(-0.3f, 0.5f, -0.8f)}) {
        D3DXVec3Normalize(&direction, &direction);
        ClearAllEffects();
        SpawnDirectedSpark(1.0, 3.0f, 0.2f, 0xFFFFFFFF, 0.0f, D3DXVECTOR3(0.0f, 0.0f, 0.0f), direction);
        UpdateAllEffects(0.0);
        const std::vector<D3DXVECTOR3> corners = OnlyQuadCorners(1);
        ASSERT_EQ(corners.size(), 4u);
        // Left top to left bottom: the quad's height, 2 x 0.7 x length.
        const D3DXVECTOR3 length = corners[0] - corners[2];
        EXPECT_NEAR(D3DXVec3Dot(&length, &direction), 2 * 0.7f * 3.0f, 1e-4f)
            << direction.x << " " << direction.y << " " << direction.z;
        const D3DXVECTOR3 width = corners[1] - corners[0];
        EXPECT_NEAR(D3DXVec3Dot(&width, &direction), 0.0f, 1e-4f);
    }
}

} // namespace
