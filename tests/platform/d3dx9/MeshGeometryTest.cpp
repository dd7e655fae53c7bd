/*
 * Checks that vertex formats and declarations convert into each other, and that cloning, normals,
 * tangents and bounding boxes give values that can be worked out by hand. The mesh tests build one
 * two-face square, clone it to a layout with room for a tangent frame and read single vectors back
 * by byte offset. Those offsets (20, 32, 44) repeat the ones in the layout table, so a change
 * there has to be carried into the tests.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/d3d9/D3D9Results.h"
#include "platform/d3dx9/D3DX9Mesh.h"

namespace {

constexpr DWORD kNoFace = 0xFFFFFFFF;

// Position, coordinates, then the tangent frame that normal mapping needs.
const D3DVERTEXELEMENT9 kTangentFrame[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                           {0, 12, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                           {0, 20, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
                                           {0, 32, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_TANGENT, 0},
                                           {0, 44, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_BINORMAL, 0},
                                           D3DDECL_END()};

// A unit quad in the x-y plane (two faces), u along +x and v along -y, in
// the given format.
ID3DXMesh* Quad(DWORD fvf)
{
    ID3DXMesh* mesh = nullptr;
    EXPECT_EQ(D3DXCreateMeshFVF(2, 4, D3DXMESH_MANAGED, fvf, nullptr, &mesh), D3D_OK);
    uint8_t* vertices = nullptr;
    mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&vertices));
    // Columns are x, y, z, u, v. The v column is flipped against y: the corner at (1, 1, 0) has
    // coordinates (1, 0).
    const float corners[4][5] = {{0, 0, 0, 0, 1}, {1, 0, 0, 1, 1}, {1, 1, 0, 1, 0}, {0, 1, 0, 0, 0}};
    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    mesh->GetDeclaration(declaration);
    // Stays -1 for a format without coordinates, and then only positions are written. For XYZ with
    // TEX1 it becomes 12.
    int coords = -1;
    for (UINT i = 0; i < D3DXGetDeclLength(declaration); ++i) {
        if (declaration[i].Usage == D3DDECLUSAGE_TEXCOORD && declaration[i].UsageIndex == 0)
            coords = declaration[i].Offset;
    }
    for (int v = 0; v < 4; ++v) {
        uint8_t* vertex = vertices + v * mesh->GetNumBytesPerVertex();
        // A vertex format puts the position first, so it goes to the start of the vertex whatever
        // else follows.
        std::memcpy(vertex, corners[v], 12);
        if (coords >= 0)
            std::memcpy(vertex + coords, corners[v] + 3, 8);
    }
    mesh->UnlockVertexBuffer();
    DWORD* indices = nullptr;
    mesh->LockIndexBuffer(0, reinterpret_cast<void**>(&indices));
    // The winding decides the sign of the normals: for 0, 2, 1 the edges (1, 1, 0) and (1, 0, 0)
    // have the cross product (0, 0, -1).
    const DWORD faces[6] = {0, 2, 1, 0, 3, 2};
    std::memcpy(indices, faces, sizeof(faces));
    mesh->UnlockIndexBuffer();
    return mesh;
}

D3DXVECTOR3 VectorAt(ID3DXMesh* mesh, DWORD vertex, int offset)
{
    uint8_t* vertices = nullptr;
    mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&vertices));
    D3DXVECTOR3 value;
    // Copied out while the buffer is locked, as the pointer is not to be used after the unlock.
    std::memcpy(&value, vertices + vertex * mesh->GetNumBytesPerVertex() + offset, sizeof(value));
    mesh->UnlockVertexBuffer();
    return value;
}

void ExpectVector(const D3DXVECTOR3& actual, float x, float y, float z)
{
    EXPECT_NEAR(actual.x, x, 1e-5f);
    EXPECT_NEAR(actual.y, y, 1e-5f);
    EXPECT_NEAR(actual.z, z, 1e-5f);
}

TEST(VertexDeclaratorTest, VertexFormatsGoToDeclarationsAndBack)
{
    for (const DWORD fvf : {D3DFVF_XYZ, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1,
                            D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX2,
                            D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1}) {
        SCOPED_TRACE(fvf);
        D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
        ASSERT_EQ(D3DXDeclaratorFromFVF(fvf, declaration), D3D_OK);
        // The sizes are 12, 32, 44 and 32 bytes; the last is 16 for XYZRHW, 4 for each of the two
        // colours and 8 for the coordinates.
        EXPECT_EQ(D3DXGetDeclVertexSize(declaration, 0), D3DXGetFVFVertexSize(fvf));
        EXPECT_EQ(FVFOfDeclaration(declaration), fvf);
    }
    const D3DVERTEXELEMENT9 withTangent[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                             {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_TANGENT, 0},
                                             D3DDECL_END()};
    // No format bit exists for a tangent, so 0 says that the layout has no equivalent format.
    EXPECT_EQ(FVFOfDeclaration(withTangent), 0u);
    EXPECT_EQ(D3DXGetDeclVertexSize(withTangent, 0), 24u);
}

TEST(MeshGeometryTest, CloneToADeclarationKeepsSharedElementsAndZeroesNewOnes)
{
    ID3DXMesh* quad = Quad(D3DFVF_XYZ | D3DFVF_TEX1);
    ID3DXMesh* clone = nullptr;
    ASSERT_EQ(quad->CloneMesh(D3DXMESH_MANAGED, kTangentFrame, nullptr, &clone), D3D_OK);
    EXPECT_EQ(clone->GetFVF(), 0u);
    EXPECT_EQ(clone->GetNumBytesPerVertex(), 56u);
    ExpectVector(VectorAt(clone, 2, 0), 1, 1, 0);
    ExpectVector(VectorAt(clone, 2, 20), 0, 0, 0);
    const D3DVERTEXELEMENT9 noPosition[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0}, D3DDECL_END()};
    ID3DXMesh* refused = nullptr;
    EXPECT_EQ(quad->CloneMesh(D3DXMESH_MANAGED, noPosition, nullptr, &refused), D3DERR_INVALIDCALL);
    clone->Release();
    quad->Release();
}

TEST(MeshGeometryTest, NormalsTangentsAndBinormalsFollowTheFacesAndCoordinates)
{
    ID3DXMesh* quad = Quad(D3DFVF_XYZ | D3DFVF_TEX1);
    ID3DXMesh* mesh = nullptr;
    ASSERT_EQ(quad->CloneMesh(D3DXMESH_MANAGED, kTangentFrame, nullptr, &mesh), D3D_OK);
    const DWORD adjacency[6] = {kNoFace, 1, kNoFace, kNoFace, kNoFace, 0};
    ASSERT_EQ(D3DXComputeNormals(mesh, adjacency), D3D_OK);
    ASSERT_EQ(D3DXComputeTangent(mesh, 0, 0, 0, 1, adjacency), D3D_OK);
    for (DWORD v = 0; v < 4; ++v) {
        SCOPED_TRACE(v);
        ExpectVector(VectorAt(mesh, v, 20), 0, 0, -1);  // faces wound clockwise seen from -z
        // u grows along +x, which gives the tangent; v falls from 1 to 0 as y rises, so the
        // binormal points along -y.
        ExpectVector(VectorAt(mesh, v, 32), 1, 0, 0);
        ExpectVector(VectorAt(mesh, v, 44), 0, -1, 0);
    }
    // The mesh has faces 0 and 1, so a neighbour numbered 2 is out of range.
    const DWORD pastTheFaces[6] = {kNoFace, 2, kNoFace, kNoFace, kNoFace, 0};
    EXPECT_EQ(D3DXComputeNormals(mesh, pastTheFaces), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXComputeTangent(mesh, 1, 0, 0, 1, adjacency), D3DERR_INVALIDCALL) << "no second stage";
    EXPECT_EQ(D3DXComputeNormals(quad, nullptr), D3DERR_INVALIDCALL) << "no normal element";
    mesh->Release();
    quad->Release();
}

TEST(MeshGeometryTest, BoundingBoxSpansThePositionsAtTheirStride)
{
    // Each position is followed by two 9s that must stay out of the result. Read at a stride of
    // 12, the second vector would be (9, 9, -4) and raise the upper x to 9.
    const float vertices[3][5] = {{1, -2, 3, 9, 9}, {-4, 5, 0, 9, 9}, {2, 2, -6, 9, 9}};
    D3DXVECTOR3 low, high;
    ASSERT_EQ(D3DXComputeBoundingBox(reinterpret_cast<const D3DXVECTOR3*>(vertices), 3, 20, &low, &high), D3D_OK);
    // The axes are taken separately: -4, -2 and -6 come from three different vertices.
    ExpectVector(low, -4, -2, -6);
    ExpectVector(high, 2, 5, 3);
    EXPECT_EQ(D3DXComputeBoundingBox(reinterpret_cast<const D3DXVECTOR3*>(vertices), 3, 8, &low, &high),
              D3DERR_INVALIDCALL);
}

} // namespace
