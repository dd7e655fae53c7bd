/*
 * Checks the helpers that append an element to a Direct3D 9 vertex declaration and look up an
 * element's offset in a mesh. A declaration built from an FVF is grown in place, then used to
 * clone a small mesh, so the lookups run against offsets that Direct3D has accepted.
 */
#include <gtest/gtest.h>

#include "engine/gfx/VertexElements.h"

namespace {

TEST(VertexElementsTest, ElementsAreAppendedOnceAtTheEndAndFoundByUsage)
{
    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    ASSERT_EQ(D3DXDeclaratorFromFVF(D3DFVF_XYZ | D3DFVF_TEX1, declaration), D3D_OK);
    const D3DVERTEXELEMENT9 colour = {0, 0, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0};
    const D3DVERTEXELEMENT9 tangent = {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_TANGENT, 0};
    EXPECT_TRUE(D3D_AddVertexElement(declaration, colour));
    EXPECT_FALSE(D3D_AddVertexElement(declaration, colour)) << "already there";
    EXPECT_TRUE(D3D_AddVertexElement(declaration, tangent));
    ASSERT_EQ(D3DXGetDeclLength(declaration), 4u);
    // Position takes 12 bytes and the texture coordinates 8, so the colour lands at 20; its 4
    // bytes put the tangent at 24. The zero offsets passed in are replaced.
    EXPECT_EQ(declaration[2].Offset, 20);
    EXPECT_EQ(declaration[3].Offset, 24);
    EXPECT_EQ(declaration[4].Stream, 0xFF) << "the end marker moved behind";

    ID3DXMesh* mesh = nullptr;
    ASSERT_EQ(D3DXCreateMeshFVF(1, 3, D3DXMESH_MANAGED, D3DFVF_XYZ | D3DFVF_TEX1, nullptr, &mesh), D3D_OK);
    ID3DXMesh* grown = nullptr;
    ASSERT_EQ(mesh->CloneMesh(D3DXMESH_MANAGED, declaration, nullptr, &grown), D3D_OK);
    EXPECT_EQ(D3D_GetVertexElementOffset(grown, D3DDECLUSAGE_TANGENT, 0), 24);
    EXPECT_EQ(D3D_GetVertexElementOffset(grown, D3DDECLUSAGE_TEXCOORD, 0), 12);
    EXPECT_EQ(D3D_GetVertexElementOffset(grown, D3DDECLUSAGE_TEXCOORD, 1), -1);
    EXPECT_EQ(D3D_GetVertexElementOffset(nullptr, D3DDECLUSAGE_POSITION, 0), -1);
    grown->Release();
    mesh->Release();
}

} // namespace
