/*
 * Loads effect files, draws with them on the headless device, and judges the outcome by captured
 * pixels, log text and the counts of the global lists. LoadTint hands over an effect that the test
 * must release, and Fill takes one through Begin, its passes and End. The drawing checks wrap Fill
 * in BeginScene and EndScene and capture the back buffer afterwards. The last tests reset the
 * device while resources are alive, to see which wrappers rebuild their contents and what a
 * refused reset leaves behind.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "engine/gfx/D3DEffect.h"
#include "engine/gfx/D3DPlane.h"
#include "engine/gfx/D3DTexture.h"
#include "engine/gfx/D3DReport.h"
#include "engine/gfx/D3DSurface.h"
#include "tests/support/D3DApplicationFixture.h"

namespace {

class D3DEffectTest : public D3DApplicationFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first, since it provides the device that the tests load effects
        // on.
        D3DApplicationFixture::SetUp();
        // Without the variable, the path is relative to the working directory, so the tests must
        // then be started where tests/fixtures can be found.
        const char* folder = std::getenv("TAMARO_FIXTURES");
        m_tint = std::string(folder != nullptr ? folder : "tests/fixtures") + "/effect/tint.fx";
    }

    // With a null pool the effect shares no parameter values with others. A failed load is
    // recorded and returns null, so callers check the pointer before using it.
    D3DEffect* LoadTint(ID3DXEffectPool* pool = nullptr)
    {
        D3DEffect* effect = nullptr;
        EXPECT_EQ(D3D_LoadEffect(&effect, m_tint.c_str(), 0, pool), D3D_OK);
        return effect;
    }

    // A full-screen square drawn with every pass of the effect.
    void Fill(D3DEffect* effect)
    {
        struct Vertex {
            float x, y, z;
        };
        // The corners are ordered for a triangle strip: the first three make one triangle and the
        // last three the other, covering -1 to 1 on both axes.
        const Vertex square[4] = {{-1, 1, 0}, {1, 1, 0}, {-1, -1, 0}, {1, -1, 0}};
        Device()->SetFVF(D3DFVF_XYZ);
        Device()->SetRenderState(D3DRS_ZENABLE, FALSE);
        UINT passes = 0;
        // A failed ASSERT leaves only this helper, which is why it returns void; the calling test
        // carries on.
        ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
        for (UINT pass = 0; pass < passes; ++pass) {
            ASSERT_EQ(effect->m_effect->BeginPass(pass), D3D_OK);
            Device()->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, square, sizeof(Vertex));
            effect->m_effect->EndPass();
        }
        ASSERT_EQ(effect->End(), D3D_OK);
    }

    std::string m_tint;
};

TEST_F(D3DEffectTest, AnEffectDrawsWithItsParametersAndPoolValues)
{
    ID3DXEffectPool* pool = nullptr;
    ASSERT_EQ(D3DXCreateEffectPool(&pool), D3D_OK);
    D3DEffect* first = LoadTint(pool);
    D3DEffect* second = LoadTint(pool);
    ASSERT_TRUE(first != nullptr && second != nullptr);
    EXPECT_NE(first, second) << "effects are not shared";
    EXPECT_EQ(first->m_name, "tint.fx");
    std::string upper = m_tint;
    // Swaps the last seven characters for capitals of the same length. The lookup must ignore
    // case, and of two effects loaded from one path it returns the first.
    upper.replace(upper.size() - 7, 7, "TINT.FX");
    EXPECT_EQ(D3D_FindEffect(upper.c_str()), first);

    const D3DXVECTOR4 tint(1.0f, 0.5f, 0.0f, 1.0f);
    ID3DXEffect* fx = first->m_effect;
    ASSERT_NE(fx->GetParameterByName(nullptr, "Tint"), nullptr);
    EXPECT_EQ(fx->GetParameterByName(nullptr, "Missing"), nullptr);
    EXPECT_EQ(fx->SetVector(fx->GetParameterByName(nullptr, "Tint"), &tint), D3D_OK);
    // The shared brightness set through the second effect reaches the first.
    EXPECT_EQ(second->m_effect->SetFloat("Brightness", 0.5f), D3D_OK);
    EXPECT_EQ(fx->SetTechnique(fx->GetTechniqueByName("Tinted")), D3D_OK);
    // The refused name must leave the technique chosen above in place, since the drawing below
    // depends on it.
    EXPECT_EQ(fx->SetTechnique("Missing"), D3DERR_INVALIDCALL);

    Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(Device()->BeginScene(), D3D_OK);
    Fill(first);
    ASSERT_EQ(Device()->EndScene(), D3D_OK);
    const D3DCOLOR pixel = PixelAt(CaptureBackBuffer(), 100, 100);
    // The tint (1, 0.5, 0) times the shared brightness 0.5 is (0.5, 0.25, 0), which is about 0x80,
    // 0x40 and 0 in eight bits.
    EXPECT_NEAR(static_cast<int>((pixel >> 16) & 0xFF), 0x80, 1);
    EXPECT_NEAR(static_cast<int>((pixel >> 8) & 0xFF), 0x40, 1);
    EXPECT_EQ(pixel & 0xFF, 0u);
    EXPECT_EQ(D3DEffect::GetCurrent(), nullptr);

    D3D_LogResources(kReportEffects);
    EXPECT_TRUE(LogHas("\r\nEffect Count: 2\r\n"));
    EXPECT_TRUE(LogHas("     1      3      1      2   null                       tint.fx\r\n"));
    first->Release();
    second->Release();
    pool->Release();
}

// A raw block reaches the shader word for word: a NaN pattern (a light's
// "no light" type) survives where a float conversion would lose it.
TEST_F(D3DEffectTest, RawValuesReachTheShaderBitForBit)
{
    // Drops the seven characters of tint.fx to reach its folder, then names the neighbouring file.
    const std::string path = m_tint.substr(0, m_tint.size() - 7) + "raw.fx";
    D3DEffect* effect = nullptr;
    ASSERT_EQ(D3D_LoadEffect(&effect, path.c_str(), 0, nullptr), D3D_OK);
    const float half = 0.5f;
    uint32_t block[2] = {0x7FFFFFFF, 0};
    // Copies the bits of 0.5 into the second word, so the block holds one NaN pattern and one
    // ordinary float.
    std::memcpy(&block[1], &half, 4);
    // The array holds 8 bytes, so a size of 12 has to be refused before any bytes are read from
    // it.
    EXPECT_EQ(effect->m_effect->SetValue("Block", block, 12), D3DERR_INVALIDCALL) << "larger than the block";
    ASSERT_EQ(effect->m_effect->SetValue("Block", block, sizeof(block)), D3D_OK);
    Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(Device()->BeginScene(), D3D_OK);
    Fill(effect);
    ASSERT_EQ(Device()->EndScene(), D3D_OK);
    EXPECT_EQ(PixelAt(CaptureBackBuffer(), 100, 100), 0xFF00FF00u);
    effect->Release();
}

TEST_F(D3DEffectTest, BeginningAnotherEffectEndsTheCurrentOne)
{
    D3DEffect* first = LoadTint();
    D3DEffect* second = LoadTint();
    ASSERT_TRUE(first != nullptr && second != nullptr);
    // Both effects come from the same file, so the new name lets the log show which of them was
    // ended.
    first->m_name = "first";
    UINT passes = 0;
    ASSERT_EQ(first->Begin(&passes, 0), D3D_OK);
    EXPECT_EQ(passes, 1u);
    EXPECT_EQ(D3DEffect::GetCurrent(), first);
    // The first effect is begun and not ended here; this call must end it before the second
    // becomes current, and it logs the first one's name when it does.
    ASSERT_EQ(second->Begin(&passes, 0), D3D_OK);
    EXPECT_EQ(D3DEffect::GetCurrent(), second);
    EXPECT_TRUE(LogHas("D3DEffect::Begin: first\r\n"));
    // Released while begun: ended on the way out.
    second->Release();
    EXPECT_EQ(D3DEffect::GetCurrent(), nullptr);
    EXPECT_TRUE(LogHas("D3DEffect::destructor: tint.fx\r\n"));
    first->Release();
    EXPECT_EQ(g_EffectList.Count(), 0);
}

TEST_F(D3DEffectTest, BrokenOrMissingEffectFilesAreRefused)
{
    struct Case {
        // A view with a length, not a plain C string, because the last case contains zero bytes: 8
        // binary bytes plus the 9 letters of "technique" make 17.
        std::string_view text;
        HRESULT result;
        const char* logged;
    };
    // The first text is well formed but its shader does not compile, so it fails with
    // D3DERR_INVALIDCALL and names the technique and pass. The others fail while the text is read
    // and give D3DXERR_INVALIDDATA, mostly with the line number. None of "6", "8192" and "8 1" is
    // accepted as the size of a raw value.
    const Case cases[] = {
        {"technique T\npass P\nvertex\nvoid main() { nonsense; }\nfragment\nvoid main() {}\nend\n",
         D3DERR_INVALIDCALL, "technique T, pass P:"},
        {"parameter float3x2 M\n", D3DXERR_INVALIDDATA, "line 1: unknown type \"float3x2\""},
        {"technique T\npass P\nvertex\nvoid main() {}\n", D3DXERR_INVALIDDATA, "line 4: a pass's shaders do not end"},
        {"technique T\npass P\nvertex\nvoid main() {}\nfragment\nvoid main() {}\nend\nlibrary\n", D3DXERR_INVALIDDATA,
         "line 8: the library comes before the techniques"},
        {"parameter raw Light 6\n", D3DXERR_INVALIDDATA, "line 1: a raw value needs a size in bytes"},
        {"parameter raw Light 8192\n", D3DXERR_INVALIDDATA, "line 1: a raw value needs a size in bytes"},
        {"parameter raw Light 8 1\n", D3DXERR_INVALIDDATA, "line 1: a raw value needs a size in bytes"},
        // A game's own effect, compiled for another platform.
        {std::string_view("\x01\x09\xFF\xFE\x00\x02\x00\x00technique", 17), D3DXERR_INVALIDDATA,
         "broken.fx: a compiled effect of another platform"},
    };
    for (const Case& c : cases) {
        // Every case overwrites the same file, so the text must be written before each load.
        m_folders.root.Write("program/broken.fx", std::string(c.text));
        D3DEffect* effect = nullptr;
        EXPECT_EQ(D3D_LoadEffect(&effect, m_folders.Program("broken.fx").c_str(), 0, nullptr), c.result) << c.text;
        EXPECT_EQ(effect, nullptr);
        EXPECT_TRUE(LogHas(c.logged)) << c.logged;
    }
    D3DEffect* effect = nullptr;
    // A file that is not there is reported as E_OUTOFMEMORY, not as a missing file; callers cannot
    // tell the two apart by the code.
    EXPECT_EQ(D3D_LoadEffect(&effect, m_folders.Program("missing.fx").c_str(), 0, nullptr), E_OUTOFMEMORY);
    EXPECT_TRUE(LogHas("D3DEffect::Load: E_OUTOFMEMORY\r\n"));
    EXPECT_EQ(g_EffectList.Count(), 0);
}

TEST_F(D3DEffectTest, DepthSurfacesAreMadeAgainAfterAReset)
{
    D3DSurface* surface = nullptr;
    ASSERT_EQ(D3D_CreateDepthStencilSurface(64, 32, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, TRUE, &surface, nullptr),
              D3D_OK);
    EXPECT_EQ(surface->m_discard, TRUE);
    EXPECT_EQ(surface->m_lockable, -1);
    // Set by hand so that the report after the reset can be matched to this very wrapper.
    surface->m_name = "shadow depth";
    ASSERT_EQ(LoseAndReset(), D3D_OK);
    // The wrapper survives the reset but its inner surface is made again, so a pointer to the
    // inner surface must not be kept across one. Size and format have to match the original
    // request.
    ASSERT_NE(surface->m_surface, nullptr);
    D3DSURFACE_DESC desc;
    surface->m_surface->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 64u);
    EXPECT_EQ(desc.Format, D3DFMT_D24S8);
    D3D_LogResources(kReportSurfaces);
    EXPECT_TRUE(LogHas("     64 x   32   DEFAULT       D24S8               shadow depth\r\n"));
    surface->Release();
    EXPECT_EQ(g_SurfaceList.Count(), 0);
}

// Every kind of default-pool resource the game makes (render targets of the
// field, minimap, story layers and the menu's background; shadow depth; a
// plane's own surface; a target an effect still holds from its last pass)
// lives through a reset, and a reset refused while the device works leaves
// the game drawing in its old mode, said once.
TEST_F(D3DEffectTest, EveryDefaultPoolResourceLetsTheDeviceReset)
{
    D3DTexture* target = nullptr;
    ASSERT_EQ(D3D_CreateTexture(&target, 64, 64, D3DUSAGE_RENDERTARGET, D3DFMT_UNKNOWN, D3DPOOL_DEFAULT), D3D_OK);
    D3DTexture* heldByEffect = nullptr;
    ASSERT_EQ(D3D_CreateTexture(&heldByEffect, 32, 32, D3DUSAGE_RENDERTARGET, D3DFMT_UNKNOWN, D3DPOOL_DEFAULT),
              D3D_OK);
    D3DSurface* depth = nullptr;
    ASSERT_EQ(D3D_CreateDepthStencilSurface(64, 64, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, FALSE, &depth, nullptr),
              D3D_OK);
    D3DPlane* plane = nullptr;
    ASSERT_EQ(D3D_CreateSurfacePlane(8, 8, &plane, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT), D3D_OK);
    D3DEffect* effect = LoadTint();
    ASSERT_NE(effect, nullptr);
    // The effect now refers to a default-pool texture. Direct3D 9 refuses a reset while such
    // resources exist, so the effect has to let go of it as well as the texture's own wrapper.
    ASSERT_EQ(effect->m_effect->SetTexture("Picture", heldByEffect->m_texture), D3D_OK);
    ASSERT_EQ(D3D_SetRenderTarget(g_D3DApplication, target), D3D_OK);
    Fill(effect);
    // Back to the normal target before the reset, so the wrapper does not start it with the
    // texture still selected for drawing.
    ASSERT_EQ(D3D_SetRenderTarget(g_D3DApplication, nullptr), D3D_OK);

    EXPECT_EQ(g_D3DApplication->Reset(nullptr), D3D_OK);
    EXPECT_FALSE(LogHas("Reset refused"));
    EXPECT_NE(target->m_texture, nullptr);
    EXPECT_NE(heldByEffect->m_texture, nullptr);
    EXPECT_NE(depth->m_surface, nullptr);

    // A resource nobody registered: refused, said once, the old mode kept.
    IDirect3DTexture9* stray = nullptr;
    // Made directly on the device, so it is in none of the lists and no reset can release it.
    ASSERT_EQ(Device()->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &stray, nullptr),
              D3D_OK);
    D3DPRESENT_PARAMETERS bigger = g_D3DApplication->m_presentParameters;
    bigger.BackBufferWidth = 640;
    // Three refusals in a row must leave a single log line, as a game retrying each frame would
    // otherwise fill the log.
    for (int attempt = 0; attempt < 3; ++attempt)
        EXPECT_EQ(g_D3DApplication->Reset(&bigger), D3DERR_INVALIDCALL);
    const std::string log = ReadLog();
    size_t refusals = 0;
    // Each search starts one character past the last match, so every occurrence is counted once.
    for (size_t at = log.find("Reset refused"); at != std::string::npos; at = log.find("Reset refused", at + 1))
        ++refusals;
    EXPECT_EQ(refusals, 1u);
    // The refused size of 640 is not kept, and the device still reports that it works, so drawing
    // can go on at 320.
    EXPECT_EQ(g_D3DApplication->m_presentParameters.BackBufferWidth, 320u);
    EXPECT_EQ(D3D_TestCooperativeLevel(), D3D_OK);
    EXPECT_NE(target->m_texture, nullptr) << "restored after the refusal";
    // With the stray texture gone, the very same parameters are accepted, which shows it was the
    // only obstacle.
    stray->Release();
    EXPECT_EQ(g_D3DApplication->Reset(&bigger), D3D_OK);

    effect->Release();
    plane->Release();
    depth->Release();
    heldByEffect->Release();
    target->Release();
}

} // namespace
