/*
 * Checks the routines that rewrite vertices of a mesh (alpha in the colour, normals turned to
 * light 0, the tangent frame) and the one that measures the box around shadow receivers. The
 * vertex tests build a three-vertex mesh, run a routine and lock the buffer again to compare.
 * Meshes are released by hand, so a mesh lent to a container is released and its pointer cleared
 * before the container goes out of scope.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/d3d9/D3D9Results.h"
#include "render/field/FieldMaterialDraw.h"
#include "render/field/SubsetVertices.h"
#include "tests/render/RecordingApplication.h"
#include "tests/render/field/FieldPassFixture.h"

namespace {

// Field order and size follow kLitFvf: position, normal, then diffuse colour, because the locked
// buffer is read and written through this type.
struct LitVertex {
    float x, y, z;
    float nx, ny, nz;
    D3DCOLOR colour;
};
constexpr DWORD kLitFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE;

// The caller owns the one reference returned. Only the lit format gets contents: vertices at x =
// 0, 1 and 2, facing -z, opaque white.
ID3DXMesh* ThreeVertices(DWORD fvf)
{
    ID3DXMesh* mesh = nullptr;
    EXPECT_EQ(D3DXCreateMeshFVF(1, 3, D3DXMESH_MANAGED, fvf, nullptr, &mesh), D3D_OK);
    if (fvf == kLitFvf) {
        LitVertex* vertices = nullptr;
        mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&vertices));
        for (int v = 0; v < 3; ++v)
            vertices[v] = {static_cast<float>(v), 0, 0, 0, 0, -1, 0xFFFFFFFF};
        mesh->UnlockVertexBuffer();
    }
    return mesh;
}

// Returns a copy, because the locked pointer is no longer valid after the unlock.
LitVertex VertexAt(ID3DXMesh* mesh, int v)
{
    LitVertex* vertices = nullptr;
    mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&vertices));
    const LitVertex vertex = vertices[v];
    mesh->UnlockVertexBuffer();
    return vertex;
}

TEST(SubsetVertices, AlphaGoesToTheListedVerticesOfTheSkinnedSource)
{
    XMeshContainer container;
    container.MeshData.pMesh = ThreeVertices(kLitFvf);
    // 0.5 x 255 = 127.5 is cut to 127, or 0x7F, in the top byte; the RGB bytes and the unlisted
    // vertex 1 stay.
    EXPECT_EQ(SetSubsetAlpha(&container, {0, 2}, 0.5f), D3D_OK);
    EXPECT_EQ(VertexAt(container.MeshData.pMesh, 0).colour, 0x7FFFFFFFu);
    EXPECT_EQ(VertexAt(container.MeshData.pMesh, 1).colour, 0xFFFFFFFFu);
    EXPECT_EQ(VertexAt(container.MeshData.pMesh, 2).colour, 0x7FFFFFFFu);

    // Once originalMesh is set it is the one written, and MeshData.pMesh keeps its colours.
    container.originalMesh = ThreeVertices(kLitFvf);
    EXPECT_EQ(SetSubsetAlpha(&container, {1}, 0.0f), D3D_OK);
    EXPECT_EQ(VertexAt(container.originalMesh, 1).colour, 0x00FFFFFFu);
    EXPECT_EQ(VertexAt(container.MeshData.pMesh, 1).colour, 0xFFFFFFFFu);

    // A position-only format has no colour, normal or tangent to write, so all three routines
    // fail.
    ID3DXMesh* bare = ThreeVertices(D3DFVF_XYZ);
    XMeshContainer colourless;
    colourless.MeshData.pMesh = bare;
    EXPECT_EQ(SetSubsetAlpha(&colourless, {0}, 0.5f), E_FAIL);
    EXPECT_EQ(SetSubsetNormals(bare, {0}, D3DXVECTOR3(0, 1, 0)), E_FAIL);
    EXPECT_EQ(BuildTangentFrame(bare), E_FAIL);
    bare->Release();
    container.MeshData.pMesh->Release();
    container.originalMesh->Release();
    container.MeshData.pMesh = container.originalMesh = nullptr;
    colourless.MeshData.pMesh = nullptr;
}

// The fade times the material's diffuse alpha: `@trans` may give a negative
// fade and a material an alpha above 1.
TEST(SubsetVertices, AlphaOutsideZeroToOneIsClamped)
{
    // NaN counts as 0, and huge values must be clamped while still floats, since converting them
    // to an integer is undefined. Vertex 0 is reused, so getting 0xFF after the zero cases also
    // shows that alpha is replaced, not multiplied into the old one.
    const struct {
        float alpha;
        D3DCOLOR colour;
    } kCases[] = {
        {-0.5f, 0x00FFFFFF}, {-1e30f, 0x00FFFFFF}, {std::nanf(""), 0x00FFFFFF},
        {1.0f, 0xFFFFFFFF},  {1.5f, 0xFFFFFFFF},   {1e30f, 0xFFFFFFFF}, {0.5f, 0x7FFFFFFF},
    };
    XMeshContainer container;
    container.MeshData.pMesh = ThreeVertices(kLitFvf);
    for (const auto& c : kCases) {
        EXPECT_EQ(SetSubsetAlpha(&container, {0}, c.alpha), D3D_OK);
        EXPECT_EQ(VertexAt(container.MeshData.pMesh, 0).colour, c.colour) << c.alpha;
    }
    container.MeshData.pMesh->Release();
    container.MeshData.pMesh = nullptr;
}

TEST(SubsetVertices, NormalsFaceLightZeroWhenItIsOn)
{
    RecordingApplication recording;
    ID3DXMesh* mesh = ThreeVertices(kLitFvf);
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Direction = {0, -1, 0};
    recording.device.SetLight(0, &light);
    recording.device.LightEnable(0, FALSE);
    // With the light off the call still succeeds and changes nothing. With it on, the listed
    // normals become the reverse of the light's direction: (0, -1, 0) gives (0, 1, 0).
    EXPECT_EQ(FaceSubsetToLight(mesh, {0, 1}), D3D_OK);
    EXPECT_EQ(VertexAt(mesh, 0).nz, -1.0f) << "light 0 is off";
    recording.device.LightEnable(0, TRUE);
    EXPECT_EQ(FaceSubsetToLight(mesh, {0, 1}), D3D_OK);
    EXPECT_EQ(VertexAt(mesh, 0).ny, 1.0f);
    EXPECT_EQ(VertexAt(mesh, 1).ny, 1.0f);
    EXPECT_EQ(VertexAt(mesh, 2).nz, -1.0f);
    mesh->Release();
}

TEST(SubsetVertices, TheTangentFrameTurnsAboutTheNormal)
{
    // Twelve floats a vertex: position at 0, normal at 3, tangent at 6 and binormal at 9. The mesh
    // is cloned to this declaration because FVF codes have no tangent or binormal.
    const D3DVERTEXELEMENT9 frame[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                       {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
                                       {0, 24, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_TANGENT, 0},
                                       {0, 36, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_BINORMAL, 0},
                                       D3DDECL_END()};
    ID3DXMesh* plain = ThreeVertices(D3DFVF_XYZ);
    ID3DXMesh* mesh = nullptr;
    ASSERT_EQ(plain->CloneMesh(D3DXMESH_MANAGED, frame, nullptr, &mesh), D3D_OK);
    plain->Release();
    float* vertices = nullptr;
    mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&vertices));
    // Facing -z with the tangent along +x.
    const float one[12] = {0, 0, 0, 0, 0, -1, 1, 0, 0, 0, 0, 0};
    for (int v = 0; v < 3; ++v)
        std::memcpy(vertices + v * 12, one, sizeof(one));
    mesh->UnlockVertexBuffer();
    // N = (0, 0, -1) and T = (1, 0, 0) give N x T = (0, -1, 0). The new tangent is its negative,
    // (0, 1, 0); the binormal is worked out from the old tangent, not the new one.
    ASSERT_EQ(BuildTangentFrame(mesh), D3D_OK);
    mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&vertices));
    EXPECT_NEAR(vertices[6], 0, 1e-6f);
    EXPECT_NEAR(vertices[7], 1, 1e-6f) << "tangent := -(N x T)";
    EXPECT_NEAR(vertices[9], 0, 1e-6f);
    EXPECT_NEAR(vertices[10], -1, 1e-6f) << "binormal := T turned a quarter about N";
    mesh->UnlockVertexBuffer();
    mesh->Release();
}

class ReceiverBoundsTest : public FieldPassFixture {};

TEST_F(ReceiverBoundsTest, OnlyOpaqueReceiversWidenTheBox)
{
    struct Case {
        int32_t blend;
        uint32_t flags;
        bool counted;
    };
    const Case cases[] = {{kBlendCopy, kMaterialShadowReceiver, true},  {kBlendAnti, kMaterialShadowReceiver, true},
                          {kBlendCopyA, kMaterialShadowReceiver, true}, {kBlendAlpha, kMaterialShadowReceiver, false},
                          {kBlendAdd, kMaterialShadowReceiver, false},  {kBlendCopy, kMaterialShadowCaster, false}};
    for (const Case& item : cases) {
        CModel* model = AddModel({{item.blend, item.flags}});
        ModelContainerMaterials& materials = *model->Data()->containers[0];
        // An untouched box has its minimum at FLT_MAX, which is how a material that was left out
        // shows. A new box per case keeps one case's bounds out of the next.
        ReceiverBox box;
        CollectReceiverBounds(materials.container, materials.entries[0], box);
        if (item.counted) {
            EXPECT_EQ(box.minimum, D3DXVECTOR3(0, 0, 10)) << item.blend;
            EXPECT_EQ(box.maximum, D3DXVECTOR3(1, 1, 10)) << item.blend;
        } else {
            EXPECT_EQ(box.minimum.x, FLT_MAX) << item.blend << " " << item.flags;
        }
    }
}

} // namespace
