/*
 * Draws one lit square through the techniques of MaterialEffect and checks the result against the
 * fixed-function pipeline, colours worked out by hand and golden pictures. The fixture sets
 * camera, light, material and two tiny textures before a test, and the device keeps that state
 * between draws. A draw clears the target, opens the scene, picks a technique, hands over
 * projection and parameters, draws, ends the technique and closes the scene; then the back buffer
 * is read. Fog, once switched on, stays on for the rest of its test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/gfx/D3DTexture.h"
#include "render/MaterialEffect.h"
#include "tests/support/D3DApplicationFixture.h"
#include "tests/support/platform/GoldenImage.h"

namespace {

// The fields have to stay in step with kLayout, which repeats their byte offsets by hand: the
// tangent starts at 12 + 12 + 4 + 8 + 8 = 44, and the whole vertex takes 68 bytes, the stride of
// the draws.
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
        // At depth 5 the view's half height is 5 * tan(0.5), about 2.73, so the square's half size
        // of 2 reaches about 88 of the 120 pixels from centre to top and surrounds the pixel that
        // Draw reads.
        D3DXMatrixPerspectiveFovLH(&projection, 1.0f, 320.0f / 240.0f, 1.0f, 100.0f);
        device->SetTransform(D3DTS_WORLD, &identity);
        device->SetTransform(D3DTS_VIEW, &identity);
        device->SetTransform(D3DTS_PROJECTION, &projection);
        D3DLIGHT9 light{};
        light.Type = D3DLIGHT_DIRECTIONAL;
        light.Diffuse = {1, 1, 1, 1};
        // The light travels along +z against a normal of -z, so the diffuse factor is 1. With
        // ambient at 0 the material comes out unmixed: 0.8, 0.4 and 0.2 of 255 are 204, 102 and
        // 51, or 0xCC6633.
        light.Direction = {0, 0, 1};
        device->SetLight(0, &light);
        device->LightEnable(0, TRUE);
        D3DMATERIAL9 material{};
        material.Diffuse = {0.8f, 0.4f, 0.2f, 1};
        device->SetMaterial(&material);
        device->SetRenderState(D3DRS_LIGHTING, TRUE);
        device->SetRenderState(D3DRS_AMBIENT, 0);
        // Takes the diffuse colour from the material; otherwise the white vertex colour would
        // replace it in the fixed-function pipeline.
        device->SetRenderState(D3DRS_COLORVERTEX, FALSE);
        // The draws clear the colour target alone, so with depth testing on, depth left by an
        // earlier square could decide a later one.
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        device->CreateVertexDeclaration(kLayout, &m_layout);
        WritePicture("white.png", 2, 2, [](int, int) { return D3DCOLOR{0xFFFFFFFF}; });
        WritePicture("flat.png", 2, 2, [](int, int) { return D3DCOLOR{0xFF8080FF}; });
        D3D_LoadTexture(m_folders.Program("white.png").c_str(), &m_white, 0, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, 1, 0);
        D3D_LoadTexture(m_folders.Program("flat.png").c_str(), &m_flat, 0, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, 1, 0);
    }
    void TearDown() override
    {
        // What was made on the device is released before the base class tears down.
        m_effect.Release();
        m_white->Release();
        m_flat->Release();
        m_layout->Release();
        D3DApplicationFixture::TearDown();
    }

    // The corners run in strip order, so four vertices make two triangles. Both coordinate sets
    // sit at 0.5 on every corner, which gives the whole square one texture coordinate.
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
            // White stands in for the decal, reflection and underwater pictures, so they add no
            // tint of their own. The last argument is the height scale, 0 here.
            EXPECT_EQ(m_effect.SetParameters(m_white->m_texture, flat, m_white->m_texture, m_white->m_texture, 0.1f,
                                             0.1f, 0.0f),
                      S_OK);
            Square();
            m_effect.EndTechnique();
        }
        Device()->EndScene();
        return PixelAt(CaptureBackBuffer(), 160, 120);
    }

    // Linear fog from 1 to 9: half way at the square's depth.
    void SetFog(D3DCOLOR colour)
    {
        const float start = 1, end = 9;
        DWORD bits[2];
        // Render states are DWORDs, and these two expect the bit pattern of a float; a plain
        // conversion would pass the integer 1 instead of 0x3F800000.
        std::memcpy(&bits[0], &start, 4);
        std::memcpy(&bits[1], &end, 4);
        Device()->SetRenderState(D3DRS_FOGENABLE, TRUE);
        Device()->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
        Device()->SetRenderState(D3DRS_FOGCOLOR, colour);
        Device()->SetRenderState(D3DRS_FOGSTART, bits[0]);
        Device()->SetRenderState(D3DRS_FOGEND, bits[1]);
    }

    static void ExpectNear(D3DCOLOR actual, D3DCOLOR expected, int tolerance)
    {
        // Shifts 0, 8 and 16 pick blue, green and red; alpha is left out of the comparison.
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
    // C++ leaves open which of the two Draw calls runs first, so neither may count on state left
    // by the other.
    ExpectNear(Draw(kTechniqueDefault), Draw(-1), 3);
    ExpectNear(Draw(kTechniqueDefault), 0xFFCC6633, 3);
    // The fog factor is (9 - 5) / (9 - 1) = 0.5. Half of 0xCC6633 and half of 0x0000FF give red
    // 102, green 51 and blue (51 + 255) / 2 = 153, or 0x99, within 3 of the expected 0x9A.
    SetFog(0xFF0000FF);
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

// Each mapped technique over a checked decal, a normal map of ridges (its
// alpha rising left to right as the height), and fixed reflection and
// underwater pictures of stripes, fogged half way at the square's depth.
TEST_F(NormalMapEffectTest, MappedTechniquesMatchTheirGoldenPictures)
{
    // The caller owns the returned texture and has to release it, as the fixture's TearDown
    // releases just its own two.
    const auto picture = [this](const char* name, auto pixel) {
        WritePicture(name, 32, 32, pixel);
        D3DTexture* texture = nullptr;
        D3D_LoadTexture(m_folders.Program(name).c_str(), &texture, 0, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, 1, 0);
        return texture;
    };
    D3DTexture* decal = picture("checks.png", [](int x, int y) {
        return D3DCOLOR{((x / 8 + y / 8) % 2) != 0 ? 0xFFFFFFFFu : 0xFF909090u};
    });
    D3DTexture* ridges = picture("ridges.png", [](int x, int) {
        const int tilt = (x % 8) < 4 ? 0x50 : 0xB0;
        // Alpha climbs from 0 to 31 * 8 = 248, within a byte. The cast to DWORD comes before the
        // shift by 24 because such values would overflow a signed int.
        return D3DCOLOR{(static_cast<DWORD>(x * 8) << 24) | (static_cast<DWORD>(tilt) << 16) | 0x80F0u};
    });
    D3DTexture* reflection = picture("sky.png", [](int, int y) { return D3DCOLOR{y % 8 < 4 ? 0xFF4080FFu : 0xFFFFFFFFu}; });
    D3DTexture* under = picture("deep.png", [](int x, int) { return D3DCOLOR{x % 8 < 4 ? 0xFF004020u : 0xFF20A060u}; });
    SetFog(0xFF808080);
    m_effect.aspectWidth = 320;
    m_effect.aspectHeight = 240;
    const struct {
        const char* golden;
        int kind;
        float heightScale;
    } kCases[] = {
        {"normalmap_normal", kTechniqueNormalMap, 0},     {"normalmap_parallax_0", kTechniqueParallax, 0},
        {"normalmap_parallax_004", kTechniqueParallax, 0.04f}, {"normalmap_reflect", kTechniqueReflect, 0},
        {"normalmap_water", kTechniqueWater, 0},          {"normalmap_under", kTechniqueUnder, 0},
    };
    for (const auto& entry : kCases) {
        SCOPED_TRACE(entry.golden);
        Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        Device()->BeginScene();
        ASSERT_EQ(m_effect.SetMaterialTechnique(entry.kind), S_OK);
        m_effect.SetProjection();
        m_effect.SetParameters(decal->m_texture, ridges->m_texture, reflection->m_texture, under->m_texture, 0.05f,
                               0.05f, entry.heightScale);
        // Unlike in Square, the first coordinate set spans the whole texture: x = -2 gives u = 0,
        // x = 2 gives u = 1, and y = 2 gives v = 0. The tangent +x follows rising u and the
        // binormal -y follows rising v.
        Vertex square[4];
        const float corners[4][2] = {{-2, 2}, {2, 2}, {-2, -2}, {2, -2}};
        for (int i = 0; i < 4; ++i) {
            square[i] = {{corners[i][0], corners[i][1], 5}, {0, 0, -1}, 0xFFFFFFFF,
                         {(corners[i][0] + 2) / 4, (2 - corners[i][1]) / 4}, {0, 0}, {1, 0, 0}, {0, -1, 0}};
        }
        Device()->SetVertexDeclaration(m_layout);
        Device()->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, square, sizeof(Vertex));
        m_effect.EndTechnique();
        Device()->EndScene();
        EXPECT_TRUE(MatchesGolden(CaptureBackBuffer(), entry.golden));
    }
    for (D3DTexture* texture : {decal, ridges, reflection, under})
        texture->Release();
}

} // namespace
