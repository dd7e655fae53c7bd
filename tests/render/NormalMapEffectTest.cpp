#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/gfx/D3DTexture.h"
#include "render/MaterialEffect.h"
#include "tests/support/D3DApplicationFixture.h"

namespace {

struct Vertex {
    float position[3];
    float normal[3];
    D3DCOLOR colour;
    float uv0[2];
    float uv1[2];
    float tangent[3];
    float binormal[3];
};

const D3DVERTEXELEMENT9 kLayout[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                     {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
                                     {0, 24, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                     {0, 28, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                     {0, 36, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 1},
                                     {0, 44, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_TANGENT, 0},
                                     {0, 56, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_BINORMAL, 0},
                                     D3DDECL_END()};

// A 4 x 4 square at depth 5 facing the camera at the origin, lit head-on by
// one directional light, material (0.8, 0.4, 0.2).
class NormalMapEffectTest : public D3DApplicationFixture {
protected:
    void SetUp() override
    {
        D3DApplicationFixture::SetUp();
        const std::string path =
            std::string(std::getenv("TAMARO_FIXTURES")) + "/../../render/effects/NormalMap.fx";
        ASSERT_EQ(m_effect.Load(path.c_str()), S_OK);
        IDirect3DDevice9* device = Device();
        D3DXMATRIX identity, projection;
        D3DXMatrixIdentity(&identity);
        D3DXMatrixPerspectiveFovLH(&projection, 1.0f, 320.0f / 240.0f, 1.0f, 100.0f);
        device->SetTransform(D3DTS_WORLD, &identity);
        device->SetTransform(D3DTS_VIEW, &identity);
        device->SetTransform(D3DTS_PROJECTION, &projection);
        D3DLIGHT9 light{};
        light.Type = D3DLIGHT_DIRECTIONAL;
        light.Diffuse = {1, 1, 1, 1};
        light.Direction = {0, 0, 1};
        device->SetLight(0, &light);
        device->LightEnable(0, TRUE);
        D3DMATERIAL9 material{};
        material.Diffuse = {0.8f, 0.4f, 0.2f, 1};
        device->SetMaterial(&material);
        device->SetRenderState(D3DRS_LIGHTING, TRUE);
        device->SetRenderState(D3DRS_AMBIENT, 0);
        device->SetRenderState(D3DRS_COLORVERTEX, FALSE);
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        device->CreateVertexDeclaration(kLayout, &m_layout);
        WritePicture("white.png", 2, 2, [](int, int) { return D3DCOLOR{0xFFFFFFFF}; });
        WritePicture("flat.png", 2, 2, [](int, int) { return D3DCOLOR{0xFF8080FF}; });
        D3D_LoadTexture(m_folders.Program("white.png").c_str(), &m_white, 0, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, 1, 0);
        D3D_LoadTexture(m_folders.Program("flat.png").c_str(), &m_flat, 0, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, 1, 0);
    }
    void TearDown() override
    {
        m_effect.Release();
        m_white->Release();
        m_flat->Release();
        m_layout->Release();
        D3DApplicationFixture::TearDown();
    }

    void Square()
    {
        Vertex square[4];
        const float corners[4][2] = {{-2, 2}, {2, 2}, {-2, -2}, {2, -2}};
        for (int i = 0; i < 4; ++i) {
            square[i] = {{corners[i][0], corners[i][1], 5}, {0, 0, -1}, 0xFFFFFFFF, {0.5f, 0.5f}, {0.5f, 0.5f},
                         {1, 0, 0}, {0, -1, 0}};
        }
        Device()->SetVertexDeclaration(m_layout);
        Device()->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, square, sizeof(Vertex));
    }

    // The centre pixel of the square drawn through the technique, or by
    // the fixed-function pipeline when kind is -1.
    D3DCOLOR Draw(int kind)
    {
        Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        Device()->BeginScene();
        if (kind < 0) {
            Device()->SetTexture(0, m_white->m_texture);
            Square();
        } else {
            EXPECT_EQ(m_effect.SetMaterialTechnique(kind), S_OK);
            m_effect.SetProjection();
            IDirect3DBaseTexture9* flat = m_flat->m_texture;
            EXPECT_EQ(m_effect.SetParameters(m_white->m_texture, flat, m_white->m_texture, m_white->m_texture, 0.1f,
                                             0.1f, 0.0f),
                      S_OK);
            Square();
            m_effect.EndTechnique();
        }
        Device()->EndScene();
        return PixelAt(CaptureBackBuffer(), 160, 120);
    }

    static void ExpectNear(D3DCOLOR actual, D3DCOLOR expected, int tolerance)
    {
        for (int shift : {0, 8, 16}) {
            EXPECT_NEAR(static_cast<int>((actual >> shift) & 0xFF), static_cast<int>((expected >> shift) & 0xFF),
                        tolerance)
                << std::hex << actual << " against " << expected;
        }
    }

    MaterialEffect m_effect;
    D3DTexture* m_white = nullptr;
    D3DTexture* m_flat = nullptr;
    IDirect3DVertexDeclaration9* m_layout = nullptr;
};

TEST_F(NormalMapEffectTest, DefaultMapLightsAndFogsLikeTheFixedFunctionPipeline)
{
    ExpectNear(Draw(kTechniqueDefault), Draw(-1), 3);
    ExpectNear(Draw(kTechniqueDefault), 0xFFCC6633, 3);
    Device()->SetRenderState(D3DRS_FOGENABLE, TRUE);
    Device()->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    Device()->SetRenderState(D3DRS_FOGCOLOR, 0xFF0000FF);
    const float start = 1, end = 9;
    DWORD bits;
    std::memcpy(&bits, &start, 4);
    Device()->SetRenderState(D3DRS_FOGSTART, bits);
    std::memcpy(&bits, &end, 4);
    Device()->SetRenderState(D3DRS_FOGEND, bits);
    ExpectNear(Draw(kTechniqueDefault), Draw(-1), 3);
    ExpectNear(Draw(kTechniqueDefault), 0xFF66339A, 3);  // half way to the fog colour at depth 5
}

TEST_F(NormalMapEffectTest, EveryTechniqueDrawsAFlatNormalMapAsTheSurfaceNormal)
{
    // A flat normal map (0.5, 0.5, 1) leaves the surface normal as it is,
    // so the mapped kinds light as DefaultMap does; the screen-space kinds
    // mix in the white reflection and under pictures.
    const D3DCOLOR plain = Draw(kTechniqueDefault);
    for (int kind : {kTechniqueNormalMap, kTechniqueParallax})
        ExpectNear(Draw(kind), plain, 3);
    for (int kind : {kTechniqueDefault2, kTechniqueReflect, kTechniqueWater, kTechniqueUnder, kTechniqueWaterUnder}) {
        SCOPED_TRACE(kind);
        EXPECT_NE(Draw(kind) & 0xFFFFFF, 0u);
    }
}

} // namespace
