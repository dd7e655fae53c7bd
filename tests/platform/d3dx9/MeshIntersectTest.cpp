/*
 * Casts rays at a mesh of three stacked triangles and checks which face of one attribute subset is
 * hit, how far off and where on the face. A table of rays covers hits and misses against the same
 * mesh. The answer variables are preset to values that the expected outcome does not contain, so a
 * result left unwritten on a hit shows up as a failure.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/d3d9/D3D9Results.h"
#include "platform/d3dx9/D3DX9Mesh.h"

namespace {

// Two unit triangles facing -z: attribute 0 at z = 2, attribute 1 at z = 1
// and again (attribute 0) at z = 5.
ID3DXMesh* Layers()
{
    ID3DXMesh* mesh = nullptr;
    EXPECT_EQ(D3DXCreateMeshFVF(3, 9, D3DXMESH_MANAGED, D3DFVF_XYZ, nullptr, &mesh), D3D_OK);
    float* positions = nullptr;
    mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&positions));
    // The nearest face of all belongs to attribute 1, so a search that ignored the subset would
    // give face 1 for the first ray, not face 0.
    const float depths[3] = {2, 1, 5};
    for (int face = 0; face < 3; ++face) {
        const float corners[9] = {0, 0, depths[face], 0, 1, depths[face], 1, 0, depths[face]};
        std::memcpy(positions + face * 9, corners, sizeof(corners));
    }
    mesh->UnlockVertexBuffer();
    DWORD* indices = nullptr;
    mesh->LockIndexBuffer(0, reinterpret_cast<void**>(&indices));
    for (DWORD i = 0; i < 9; ++i)
        indices[i] = i;
    mesh->UnlockIndexBuffer();
    DWORD* attributes = nullptr;
    mesh->LockAttributeBuffer(0, &attributes);
    // One id per face. Faces 0 and 2 share a subset yet keep their mesh-wide numbers: a hit on the
    // farther one reports 2.
    const DWORD ids[3] = {0, 1, 0};
    std::memcpy(attributes, ids, sizeof(ids));
    mesh->UnlockAttributeBuffer();
    return mesh;
}

TEST(MeshIntersect, TheNearestFaceOfTheSubsetAlongTheRay)
{
    ID3DXMesh* mesh = Layers();
    struct Case {
        DWORD attribute;
        D3DXVECTOR3 start, direction;
        BOOL hit;
        DWORD face;
        float distance;
    };
    const Case cases[] = {
        {0, {0.25f, 0.25f, 0}, {0, 0, 1}, TRUE, 0, 2.0f},    // the nearer of its two faces
        {1, {0.25f, 0.25f, 0}, {0, 0, 2}, TRUE, 1, 0.5f},    // distance in units of the direction
        {0, {0.25f, 0.25f, 3}, {0, 0, 1}, TRUE, 2, 2.0f},    // faces behind the start do not count
        {1, {0.25f, 0.25f, 3}, {0, 0, 1}, FALSE, 0, 0.0f},
        {0, {0.9f, 0.9f, 0}, {0, 0, 1}, FALSE, 0, 0.0f},     // beside the triangles
        {0, {0.25f, 0.25f, 0}, {1, 0, 0}, FALSE, 0, 0.0f},   // parallel
        {7, {0.25f, 0.25f, 0}, {0, 0, 1}, FALSE, 0, 0.0f},   // no such subset
    };
    for (const Case& item : cases) {
        BOOL hit = !item.hit;
        DWORD face = 99;
        float u = -1, v = -1, distance = -1;
        EXPECT_EQ(D3DXIntersectSubset(mesh, item.attribute, &item.start, &item.direction, &hit, &face, &u, &v,
                                      &distance),
                  D3D_OK);
        EXPECT_EQ(hit, item.hit) << item.attribute << " " << item.start.z;
        if (item.hit) {
            EXPECT_EQ(face, item.face);
            EXPECT_NEAR(distance, item.distance, 1e-5f);
            // u and v are the weights of the second and third corners, which lie at (0, 1) and (1,
            // 0), so the point (0.25, 0.25) has 0.25 for both.
            EXPECT_NEAR(u, 0.25f, 1e-5f);
            EXPECT_NEAR(v, 0.25f, 1e-5f);
        } else {
            EXPECT_EQ(face, 99u) << "nothing but the answer is written without a hit";
        }
    }
    BOOL hit = FALSE;
    const D3DXVECTOR3 start(0, 0, 0), direction(0, 0, 1);
    EXPECT_EQ(D3DXIntersectSubset(nullptr, 0, &start, &direction, &hit, nullptr, nullptr, nullptr, nullptr),
              D3DERR_INVALIDCALL);
    mesh->Release();
}

} // namespace
