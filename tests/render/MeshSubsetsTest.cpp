/*
 * Checks the helpers that collect a subset's vertices and measure a mesh, on a tiny mesh built
 * afresh for each test. Every vertex has its own x, y and z, so a wrong vertex shows up in the
 * expected numbers. The vertex lists are 16-bit indices, the form in which the subset helper
 * returns them and the bounds and centre helpers take them.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "render/MeshSubsets.h"

namespace {

// Six vertices on a row at x = 0..5 (y = x * 10, z = -x), four faces: the
// first two share the edge 1-2 and belong to subset 0, the third to subset
// 1, the fourth to subset 0 again after it.
class MeshSubsetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(D3DXCreateMeshFVF(4, 6, D3DXMESH_MANAGED, D3DFVF_XYZ, nullptr, &m_mesh), D3D_OK);
        D3DXVECTOR3* positions = nullptr;
        m_mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&positions));
        for (int v = 0; v < 6; ++v)
            positions[v] = D3DXVECTOR3(static_cast<float>(v), v * 10.0f, -static_cast<float>(v));
        m_mesh->UnlockVertexBuffer();
        DWORD* corners = nullptr;
        m_mesh->LockIndexBuffer(0, reinterpret_cast<void**>(&corners));
        const DWORD faces[12] = {0, 1, 2, 2, 1, 3, 3, 4, 5, 5, 4, 3};
        std::copy(faces, faces + 12, corners);
        m_mesh->UnlockIndexBuffer();
        DWORD* attributes = nullptr;
        m_mesh->LockAttributeBuffer(0, &attributes);
        const DWORD subsets[4] = {0, 0, 1, 0};
        std::copy(subsets, subsets + 4, attributes);
        m_mesh->UnlockAttributeBuffer();
    }
    void TearDown() override { m_mesh->Release(); }

    ID3DXMesh* m_mesh = nullptr;
};

TEST_F(MeshSubsetsTest, SubsetVerticesAreDistinctAscendingAndFromEveryRangeOfTheSubset)
{
    const struct {
        DWORD subset;
        std::vector<uint16_t> vertices;
    } kCases[] = {
        {0, {0, 1, 2, 3, 4, 5}},  // two triangles sharing an edge give four, the later range two more
        {1, {3, 4, 5}},
        {7, {}},
    };
    for (const auto& c : kCases) {
        std::vector<uint16_t> found = {9, 9};  // emptied first
        // A subset that no face belongs to, such as 7, still succeeds and gives an empty list.
        EXPECT_EQ(GetSubsetVertexIndices(m_mesh, c.subset, &found), D3D_OK);
        EXPECT_EQ(found, c.vertices) << c.subset;
    }

    DWORD* attributes = nullptr;
    m_mesh->LockAttributeBuffer(0, &attributes);
    // Moving the last face to subset 1 leaves subset 0 with a single range, faces 0 and 1, so
    // vertices 4 and 5 drop out.
    attributes[3] = 1;
    m_mesh->UnlockAttributeBuffer();
    std::vector<uint16_t> shared;
    GetSubsetVertexIndices(m_mesh, 0, &shared);
    EXPECT_EQ(shared, (std::vector<uint16_t>{0, 1, 2, 3})) << "two triangles sharing an edge";
}

TEST_F(MeshSubsetsTest, MeshBoundsWithAndWithoutAMatrix)
{
    D3DXVECTOR3 low, high;
    EXPECT_EQ(ComputeMeshBounds(m_mesh, &low, &high, nullptr), D3D_OK);
    EXPECT_EQ(low, D3DXVECTOR3(0, 0, -5));
    EXPECT_EQ(high, D3DXVECTOR3(5, 50, 0));

    D3DXMATRIX scale, move, matrix;
    D3DXMatrixScaling(&scale, -2, 1, 1);
    D3DXMatrixTranslation(&move, 1, 2, 3);
    // Row vectors scale first and then move: x = 5 becomes -10 + 1 = -9 and x = 0 becomes 1. The
    // negative scale swaps the ends, so low.x comes from the vertex that had the largest x.
    matrix = scale * move;
    EXPECT_EQ(ComputeMeshBounds(m_mesh, &low, &high, &matrix), D3D_OK);
    EXPECT_EQ(low, D3DXVECTOR3(-9, 2, -2)) << "each position transformed, then the box";
    EXPECT_EQ(high, D3DXVECTOR3(1, 52, 3));
}

TEST_F(MeshSubsetsTest, IndexedBoundsAndCentreCoverOnlyTheListedVertices)
{
    D3DXVECTOR3 low, high, centre;
    EXPECT_EQ(ComputeIndexedBounds(m_mesh, {4, 1, 2}, &low, &high), D3D_OK);
    EXPECT_EQ(low, D3DXVECTOR3(1, 10, -4));
    EXPECT_EQ(high, D3DXVECTOR3(4, 40, -1));
    EXPECT_EQ(ComputeIndexedCentre(m_mesh, {4, 1, 2}, &centre), D3D_OK);
    // The centre is the middle of the box, (1 + 4) / 2 = 2.5 in x, not the mean of the vertices,
    // which would be 7 / 3.
    EXPECT_EQ(centre, D3DXVECTOR3(2.5f, 25, -2.5f));

    EXPECT_EQ(ComputeIndexedBounds(m_mesh, {3, 600}, &low, &high), D3D_OK);
    EXPECT_EQ(low, D3DXVECTOR3(3, 30, -3)) << "an index past the mesh is skipped";
    EXPECT_EQ(high, low);

    // With nothing listed the call succeeds but the box stays inside out, low above high, so a
    // caller must not use it as a real extent.
    EXPECT_EQ(ComputeIndexedBounds(m_mesh, {}, &low, &high), D3D_OK);
    EXPECT_EQ(low, D3DXVECTOR3(FLT_MAX, FLT_MAX, FLT_MAX));
    EXPECT_EQ(high, D3DXVECTOR3(-FLT_MAX, -FLT_MAX, -FLT_MAX));
}

} // namespace
