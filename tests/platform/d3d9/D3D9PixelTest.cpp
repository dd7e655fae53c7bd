// Pixel tests of the Direct3D layer: drawn headless and compared with
// reference pictures in tests/golden (see GoldenImage.h), plus exact pixels
// where Direct3D's rules decide them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "tests/support/platform/GoldenImage.h"
#include "tests/support/platform/HeadlessDevice.h"

namespace {

// The three colour channels differ, so a blend check can work out its own expected value for each,
// and the alpha is full.
constexpr D3DCOLOR kBackground = 0xFF203040;

// The braces zero all sixteen elements, so only the diagonal is set. The translation and rotation
// helpers start from this and overwrite single elements.
D3DMATRIX Identity()
{
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// Row-vector order, as Direct3D uses it: a point multiplied by the result goes through a first and
// then through b.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    // Must start at zero, because the loop adds the four products of each element onto it.
    D3DMATRIX r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
}

// Left-handed perspective, as Direct3D builds it.
D3DMATRIX Perspective(float fieldOfView, float aspect, float nearZ, float farZ)
{
    // The field of view is vertical and in radians. With row vectors, _34 copies the view depth
    // into w, and _33 with _43 make the divided depth run from 0 at nearZ to 1 at farZ. It needs
    // nearZ above 0 and farZ different from nearZ.
    D3DMATRIX m{};
    const float yScale = 1.0f / std::tan(fieldOfView / 2.0f);
    m._11 = yScale / aspect;
    m._22 = yScale;
    m._33 = farZ / (farZ - nearZ);
    m._34 = 1.0f;
    m._43 = -nearZ * farZ / (farZ - nearZ);
    return m;
}

D3DMATRIX Translation(float x, float y, float z)
{
    // The offsets go in the fourth row because points are row vectors with w = 1; in the fourth
    // column they would change w instead.
    D3DMATRIX m = Identity();
    m._41 = x;
    m._42 = y;
    m._43 = z;
    return m;
}

D3DMATRIX RotationX(float angle)
{
    // A positive angle turns +y towards +z: the row vector (0, 1, 0) becomes (0, cos, sin).
    D3DMATRIX m = Identity();
    m._22 = std::cos(angle);
    m._23 = std::sin(angle);
    m._32 = -std::sin(angle);
    m._33 = std::cos(angle);
    return m;
}

D3DMATRIX RotationY(float angle)
{
    // A positive angle turns +z towards +x: (0, 0, 1) becomes (sin, 0, cos). The signs are
    // mirrored against RotationX because the cyclic axis order runs z to x.
    D3DMATRIX m = Identity();
    m._11 = std::cos(angle);
    m._13 = -std::sin(angle);
    m._31 = std::sin(angle);
    m._33 = std::cos(angle);
    return m;
}

// Fixture for the pixel tests. Each test starts from a target cleared to kBackground, with the
// depth at its far value, lighting off and no culling; a test that needs lighting or culling turns
// it on itself.
class Pixels : public HeadlessDevice {
protected:
    void SetUp() override
    {
        HeadlessDevice::SetUp();
        // A fatal failure here makes GoogleTest skip the test body, so the tests can use m_device
        // without checking it again.
        ASSERT_NE(m_device, nullptr);
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
        // Direct3D starts with lighting on, which would ignore the plain vertex colours most tests
        // draw with. Culling is turned off below so that the winding of a quad does not decide
        // whether it shows.
        m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
        m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    }

    // 8 x 8 texels: a red/white checker of 2 x 2 squares, alpha rising by column.
    IDirect3DTexture9* Checker()
    {
        // Rows follow one another without padding, so texel (x, y) is at y * 8 + x. Texel (0, 0)
        // is white and (2, 0) is red, since 2 / 2 + 0 is odd; alpha goes from 31 in column 0 to
        // 255 in column 7.
        std::vector<D3DCOLOR> texels(64);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                texels[y * 8 + x] = (((x / 2 + y / 2) % 2) ? 0x00FF0000 : 0x00FFFFFF) | ((x * 32 + 31) << 24);
        // The caller gets the reference and must release it, after unbinding the texture from its
        // stage.
        return MakeTexture(8, 8, texels.data());
    }
};

// A fill rectangle includes its left and top edges and excludes its right and bottom ones: {10,
// 20, 30, 25} covers columns 10 to 29 and rows 20 to 24. The probes sit on both sides of those
// edges.
TEST_F(Pixels, ColorFillOfARectangleAndOfTheWholeTarget)
{
    // GetBackBuffer adds a reference, which the test gives back once the fills are done.
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    EXPECT_EQ(m_device->ColorFill(backBuffer, nullptr, 0xFF0000FF), D3D_OK);
    const RECT rect = {10, 20, 30, 25};
    EXPECT_EQ(m_device->ColorFill(backBuffer, &rect, 0xFFFFFF00), D3D_OK);
    // Reaches past the 64 x 64 target, so the call must be refused rather than cut down to the
    // part that fits.
    const RECT outside = {60, 60, 70, 70};
    EXPECT_EQ(m_device->ColorFill(backBuffer, &outside, 0xFFFFFFFF), D3DERR_INVALIDCALL);
    backBuffer->Release();

    const auto image = CaptureBackBuffer();
    EXPECT_EQ(PixelAt(image, 9, 20), 0xFF0000FFu);
    EXPECT_EQ(PixelAt(image, 10, 20), 0xFFFFFF00u);
    EXPECT_EQ(PixelAt(image, 29, 24), 0xFFFFFF00u);
    EXPECT_EQ(PixelAt(image, 30, 24), 0xFF0000FFu);
    EXPECT_EQ(PixelAt(image, 29, 25), 0xFF0000FFu);
    EXPECT_TRUE(MatchesGolden(image, "d3d9_color_fill"));
}

// An A8 target keeps only alpha: a fill stores the colour's alpha, and
// sampling reads it as alpha over black.
TEST_F(Pixels, AlphaOnlyRenderTargetKeepsTheAlphaOfAFill)
{
    // The default pool and render target usage are what allow ColorFill to write to a texture's
    // surface.
    IDirect3DTexture9* mask = nullptr;
    ASSERT_EQ(m_device->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8, D3DPOOL_DEFAULT, &mask, nullptr),
              D3D_OK);
    IDirect3DSurface9* level = nullptr;
    ASSERT_EQ(mask->GetSurfaceLevel(0, &level), D3D_OK);
    // White with alpha 0: if the target stored a colour channel instead of the alpha, the left
    // half would blend as opaque and the background check would fail.
    EXPECT_EQ(m_device->ColorFill(level, nullptr, 0x00FFFFFF), D3D_OK);
    // Columns 2 and 3 over the full height, so the left half keeps alpha 0 and the right half gets
    // 0x80.
    const RECT right = {2, 0, 4, 4};
    EXPECT_EQ(m_device->ColorFill(level, &right, 0x80000000), D3D_OK);
    level->Release();

    m_device->SetTexture(0, mask);
    // Colour comes from the vertices alone and alpha from the mask alone, so the blend result
    // shows nothing but what the mask stored.
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    m_device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Each mask texel covers about 4 x 4 pixels. Columns 2 and 13 fall in the first and last
    // texel, well away from the step between the halves.
    DrawQuad(0.0f, 0.0f, 16.0f, 16.0f, 0xFFFFFFFF);
    // The stage holds its own reference to the texture, so it is unbound before the test drops its
    // own.
    m_device->SetTexture(0, nullptr);
    mask->Release();

    const auto image = CaptureBackBuffer();
    EXPECT_EQ(PixelAt(image, 2, 8), kBackground) << "alpha 0 leaves the background";
    const D3DCOLOR half = PixelAt(image, 13, 8);
    // White at 0x80 over the background at 0x7F: red is (255 * 128 + 32 * 127) / 255 = 143, and
    // blue, from 0x40, is 159. The tolerance of 2 allows for rounding in the blend.
    EXPECT_NEAR(static_cast<int>((half >> 16) & 0xFF), (0xFF * 0x80 + 0x20 * 0x7F) / 0xFF, 2);
    EXPECT_NEAR(static_cast<int>(half & 0xFF), (0xFF * 0x80 + 0x40 * 0x7F) / 0xFF, 2);
}

// Direct3D 9 puts pixel centres on whole coordinates. A quad from 2 to 6 thus covers pixels 2 to
// 5, and a textured quad needs its corners half a pixel up and left to sample texel centres.
TEST_F(Pixels, PretransformedQuadsKeepDirect3DPixelCentres)
{
    // Corners on integer coordinates: the top-left rule takes the pixels whose
    // centres lie on the left and top edges, not those on the right and bottom.
    DrawQuad(2.0f, 2.0f, 6.0f, 6.0f, 0xFFFF0000);
    // Corners shifted by half a pixel map each texel onto one pixel.
    IDirect3DTexture9* texture = Checker();
    m_device->SetTexture(0, texture);
    // The first colour argument is the texture by default, so the white diffuse colour plays no
    // part in the colour.
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    // Takes alpha from the vertices, by default the second argument of stage 0. The checker's own
    // alpha changes by column and would break the exact comparison with 0xFF alpha below.
    m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    // Pixel 20 lies half a pixel inside the left edge at 19.5, so it samples u = 0.5 / 8, the
    // centre of texel 0.
    DrawQuad(20.0f - 0.5f, 10.0f - 0.5f, 28.0f - 0.5f, 18.0f - 0.5f, 0xFFFFFFFF);
    m_device->SetTexture(0, nullptr);
    texture->Release();

    const auto image = CaptureBackBuffer();
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool inside = x >= 2 && x < 6 && y >= 2 && y < 6;
            EXPECT_EQ(PixelAt(image, x, y), inside ? 0xFFFF0000u : kBackground) << x << ", " << y;
            const D3DCOLOR texel = ((x / 2 + y / 2) % 2) ? 0xFFFF0000 : 0xFFFFFFFF;
            EXPECT_EQ(PixelAt(image, 20 + x, 10 + y), texel) << "texel " << x << ", " << y;
        }
    }
    EXPECT_TRUE(MatchesGolden(image, "d3d9_pixel_centres"));
}

// Draws one checker quad per operation side by side, then compares a red texel of each with a
// value worked out by hand.
TEST_F(Pixels, TextureStageOperationsOnDiffuseAndTexture)
{
    struct Case {
        D3DTEXTUREOP op;
        DWORD arg1;
        DWORD arg2;
        D3DCOLOR diffuse;
        D3DCOLOR expectRedTexel; // the result over a red texel
    };
    // Traced over the red texel 0xFF0000: MODULATE gives FF * 80 / FF = 80, ADD keeps red clamped
    // at FF and brings in 40 and 80, MODULATE2X doubles 40 to 80, and SUBTRACT gives FF - 40 = BF.
    const Case cases[] = {
        {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0xFF808080, 0xFF800000},
        {D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0xFF0000FF, 0xFFFF0000},
        {D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0xFF0000FF, 0xFF0000FF},
        {D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0xFF004080, 0xFFFF4080},
        {D3DTOP_MODULATE2X, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0xFF404040, 0xFF800000},
        {D3DTOP_SUBTRACT, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0xFF400000, 0xFFBF0000},
    };
    IDirect3DTexture9* texture = Checker();
    m_device->SetTexture(0, texture);
    // Alpha is taken from the diffuse colour, which is opaque in every case, so the expected alpha
    // is FF whatever the colour operation does.
    m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    int column = 0;
    for (const Case& c : cases) {
        m_device->SetTextureStageState(0, D3DTSS_COLOROP, c.op);
        m_device->SetTextureStageState(0, D3DTSS_COLORARG1, c.arg1);
        m_device->SetTextureStageState(0, D3DTSS_COLORARG2, c.arg2);
        // Eight pixels of quad and two of gap per case. The sixth quad covers columns 51 to 58 and
        // still fits the 64-pixel target.
        const float left = column * 10.0f + 1.0f;
        DrawQuad(left - 0.5f, 1.5f, left + 7.5f, 9.5f, c.diffuse);
        ++column;
    }
    m_device->SetTexture(0, nullptr);
    texture->Release();

    const auto image = CaptureBackBuffer();
    // After the drawing loop, column holds the number of cases. Each quad starts at pixel (i * 10
    // + 1, 2), so two pixels further right is texel (2, 0).
    for (int i = 0; i < column; ++i) {
        // Texel (2, 0) is red.
        const D3DCOLOR got = PixelAt(image, i * 10 + 1 + 2, 2);
        for (int shift = 0; shift < 32; shift += 8)
            EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF),
                        static_cast<int>((cases[i].expectRedTexel >> shift) & 0xFF), 1)
                << "case " << i << " channel shift " << shift;
    }
    EXPECT_TRUE(MatchesGolden(image, "d3d9_texture_stages"));
}

TEST_F(Pixels, TextureStageWithoutTextureReadsWhite)
{
    // The default stage 0 modulates texture and diffuse; without a texture
    // the diffuse colour shows as it is.
    DrawQuad(0.0f, 0.0f, 8.0f, 8.0f, 0xFF336699);
    EXPECT_EQ(PixelAt(CaptureBackBuffer(), 4, 4), 0xFF336699u);
}

TEST_F(Pixels, TextureTransformAndASecondStageWithItsOwnCoordinates)
{
    // Stage 0: the checker, its 2D coordinates moved by a quarter of the
    // texture through the transform's third row, as Direct3D pads (u, v, 1).
    IDirect3DTexture9* checker = Checker();
    // A quarter of an 8-texel row is 2 texels, so pixel 0 shows texel 2. Columns 6 and 7 go past u
    // = 1 and rely on the default wrap addressing to come back to texels 0 and 1.
    D3DMATRIX scroll = Identity();
    scroll._31 = 0.25f;
    m_device->SetTexture(0, checker);
    m_device->SetTransform(D3DTS_TEXTURE0, &scroll);
    // Without this flag the stage ignores its texture matrix; COUNT2 hands two transformed
    // coordinates to the sampler.
    m_device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    // Stage 1: a one-texel mask of half grey, modulating what stage 0 gave.
    const D3DCOLOR grey = 0xFF808080;
    IDirect3DTexture9* mask = MakeTexture(1, 1, &grey);
    m_device->SetTexture(1, mask);
    m_device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    m_device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    m_device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    // Stage 1 reads coordinate set 1 by default, but the quad's vertices carry a single set, so
    // the stage is pointed at set 0.
    m_device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
    DrawQuad(-0.5f, -0.5f, 7.5f, 7.5f, 0xFFFFFFFF);
    m_device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    m_device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    m_device->SetTexture(0, nullptr);
    m_device->SetTexture(1, nullptr);
    checker->Release();
    mask->Release();

    const auto image = CaptureBackBuffer();
    // Row 0 makes the y part of the checker formula zero, so x alone decides the colour. The
    // comparison masks off alpha, which the checker varies from column to column.
    for (int x = 0; x < 8; ++x) {
        // Pixel x shows texel x + 2 (red, red, white, white, ...) halved.
        const bool red = (((x + 2) % 8) / 2) % 2 == 1;
        EXPECT_EQ(PixelAt(image, x, 0) & 0xFFFFFF, red ? 0x800000u : 0x808080u) << "column " << x;
    }
}

// The pixel tells per-vertex lighting from per-pixel lighting: a light evaluated at the centre
// would be at distance 2 with cos = 1 and give half of white, about 127, instead of 85.
TEST_F(Pixels, PointLightFadesWithItsAttenuation)
{
    struct Vertex {
        float x, y, z;
        float nx, ny, nz;
    };
    // A square facing the eye at z = 4, lit by a light 2 units in front of it.
    const Vertex square[4] = {{-1, 1, 4, 0, 0, -1}, {1, 1, 4, 0, 0, -1}, {-1, -1, 4, 0, 0, -1}, {1, -1, 4, 0, 0, -1}};
    const D3DMATRIX projection = Perspective(1.0f, 1.0f, 1.0f, 10.0f);
    m_device->SetTransform(D3DTS_PROJECTION, &projection);
    m_device->SetRenderState(D3DRS_LIGHTING, TRUE);
    D3DMATERIAL9 material{};
    material.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    m_device->SetMaterial(&material);
    // The zeroed structure leaves the constant and quadratic attenuation at 0, so the linear term
    // set below is the whole falloff.
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_POINT;
    light.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    light.Position = {0.0f, 0.0f, 2.0f};
    light.Range = 100.0f;
    light.Attenuation1 = 1.0f; // 1 / distance
    // Light 3 is used without lights 0 to 2 being set, so the layer must accept a light index that
    // does not start at 0.
    m_device->SetLight(3, &light);
    m_device->LightEnable(3, TRUE);
    // The vertices have no colour of their own, so the diffuse colour and the alpha of 0xFF come
    // from the material.
    m_device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, square, sizeof(Vertex)), D3D_OK);
    // Lighting runs per vertex: each corner is sqrt(6) from the light and
    // sees it at cos = 2 / sqrt(6), so every pixel gets (2 / 6) of white.
    const D3DCOLOR pixel = PixelAt(CaptureBackBuffer(), 32, 32);
    EXPECT_NEAR(static_cast<int>(pixel & 0xFF), 85, 1);
    EXPECT_EQ(pixel >> 24, 0xFFu);
}

TEST_F(Pixels, AlphaBlendingSourceAlphaAndAdditive)
{
    // Alpha from the vertices, as the 2D states set it: texture x diffuse.
    m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    m_device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // The three quads overlap in pairs along the diagonal: pixel (20, 20) is under the red and
    // blue ones, (36, 36) under the blue and green ones only.
    DrawQuad(4.0f, 4.0f, 28.0f, 28.0f, 0xFFFF0000);
    DrawQuad(16.0f, 16.0f, 40.0f, 40.0f, 0x800000FF);
    // Both factors at one ignore alpha and add the colours, clamped at 0xFF.
    m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    DrawQuad(34.0f, 34.0f, 60.0f, 60.0f, 0xFF00C000);

    const auto image = CaptureBackBuffer();
    // Half blue over red: 0x80 parts blue, 0x7F parts red (source alpha 128/255).
    const D3DCOLOR mixed = PixelAt(image, 20, 20);
    EXPECT_NEAR(static_cast<int>((mixed >> 16) & 0xFF), 0x7F, 1);
    EXPECT_NEAR(static_cast<int>(mixed & 0xFF), 0x80, 1);
    // One plus one: green added to the half blue over the background.
    const D3DCOLOR added = PixelAt(image, 36, 36);
    // The half-transparent blue left about half of the background's green, 0x30 / 2 = 24, and the
    // added 0xC0 makes 216.
    EXPECT_NEAR(static_cast<int>((added >> 8) & 0xFF), 0xC0 + static_cast<int>((kBackground >> 8) & 0xFF) / 2, 1);
    EXPECT_TRUE(MatchesGolden(image, "d3d9_alpha_blending"));
}

// A draw whose vertices share one colour reads it flat; the next draw with
// colours that differ must interpolate them again, however it is drawn.
TEST_F(Pixels, VertexColoursThatDifferAreInterpolatedAfterADrawOfOneColour)
{
    // The ways of handing over vertices that are tested: a user memory strip, indexed user memory
    // and a vertex buffer.
    enum class Kind { kUserMemory, kUserIndexed, kVertexBuffer };
    const Kind kinds[] = {Kind::kUserMemory, Kind::kUserIndexed, Kind::kVertexBuffer};
    const D3DCOLOR kRed = 0xFFFF0000;
    const D3DCOLOR kBlue = 0xFF0000FF;
    // The list names the same two triangles as the strip of the other two kinds, so all bands must
    // look alike.
    const WORD indices[6] = {0, 1, 2, 2, 1, 3};
    int band = 0;
    for (const Kind kind : kinds) {
        // Each band is 16 rows: 8 of solid green, then 8 of gradient. The green draw comes first
        // in every band, so each kind of draw follows one of a single colour.
        const float top = band * 16.0f - 0.5f;
        DrawQuad(-0.5f, top, 63.5f, top + 8.0f, 0xFF00C000);
        const ScreenVertex gradient[4] = {
            {-0.5f, top + 8.0f, 0.0f, 1.0f, kRed, 0.0f, 0.0f},
            {63.5f, top + 8.0f, 0.0f, 1.0f, kBlue, 0.0f, 0.0f},
            {-0.5f, top + 16.0f, 0.0f, 1.0f, kRed, 0.0f, 0.0f},
            {63.5f, top + 16.0f, 0.0f, 1.0f, kBlue, 0.0f, 0.0f},
        };
        // The raw draws below read ScreenVertex, so the format is set again here rather than
        // relying on what DrawQuad leaves behind.
        m_device->SetFVF(kScreenVertexFvf);
        if (kind == Kind::kUserMemory) {
            ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, gradient, sizeof(ScreenVertex)), D3D_OK);
        } else if (kind == Kind::kUserIndexed) {
            ASSERT_EQ(m_device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, indices, D3DFMT_INDEX16, gradient,
                                                       sizeof(ScreenVertex)),
                      D3D_OK);
        } else {
            IDirect3DVertexBuffer9* buffer = nullptr;
            ASSERT_EQ(m_device->CreateVertexBuffer(sizeof gradient, 0, kScreenVertexFvf, D3DPOOL_MANAGED, &buffer, nullptr),
                      D3D_OK);
            void* data = nullptr;
            ASSERT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
            std::memcpy(data, gradient, sizeof gradient);
            buffer->Unlock();
            m_device->SetStreamSource(0, buffer, 0, sizeof(ScreenVertex));
            EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
            // The device keeps a reference to a bound stream source, so the buffer is unbound
            // before it is released.
            m_device->SetStreamSource(0, nullptr, 0, 0);
            buffer->Release();
        }
        ++band;
    }

    const auto image = CaptureBackBuffer();
    for (int i = 0; i < band; ++i) {
        // Row y + 4 is in the green half and y + 12 in the gradient. Column 32 is 32.5 / 64 of the
        // way across, giving red about 125 and blue about 130, within the tolerance of 4.
        const int y = i * 16;
        EXPECT_EQ(PixelAt(image, 0, y + 4), 0xFF00C000u) << "band " << i;
        EXPECT_EQ(PixelAt(image, 63, y + 4), 0xFF00C000u) << "band " << i;
        EXPECT_GT(static_cast<int>((PixelAt(image, 0, y + 12) >> 16) & 0xFF), 0xF0) << "band " << i;
        const D3DCOLOR middle = PixelAt(image, 32, y + 12);
        EXPECT_NEAR(static_cast<int>((middle >> 16) & 0xFF), 0x7F, 4) << "band " << i;
        EXPECT_NEAR(static_cast<int>(middle & 0xFF), 0x80, 4) << "band " << i;
        EXPECT_GT(static_cast<int>(PixelAt(image, 63, y + 12) & 0xFF), 0xF0) << "band " << i;
    }
}

TEST_F(Pixels, AlphaTestComparesTheEightBitAlphaWithTheReference)
{
    // A ramp of alpha 0..255 across 64 columns, drawn only where alpha >= 0x80.
    std::vector<D3DCOLOR> texels(64);
    // Multiplying before dividing makes the last column exactly 255. The ramp crosses the
    // reference between column 31 (125) and column 32 (129).
    for (int x = 0; x < 64; ++x)
        texels[x] = (static_cast<D3DCOLOR>(x * 255 / 63) << 24) | 0x00FFFFFF;
    IDirect3DTexture9* texture = MakeTexture(64, 1, texels.data());
    m_device->SetTexture(0, texture);
    m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    m_device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    m_device->SetRenderState(D3DRS_ALPHAREF, 0x80);
    m_device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    DrawQuad(-0.5f, -0.5f, 63.5f, 31.5f, 0xFFFFFFFF);
    // The second draw uses the opposite comparison on the rows below, so each column must pass in
    // exactly one half of the picture.
    m_device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_LESS);
    DrawQuad(-0.5f, 31.5f, 63.5f, 63.5f, 0xFF00FF00);
    m_device->SetTexture(0, nullptr);
    texture->Release();

    const auto image = CaptureBackBuffer();
    for (int x = 0; x < 64; ++x) {
        const bool passes = x * 255 / 63 >= 0x80;
        EXPECT_EQ(PixelAt(image, x, 10) == kBackground, !passes) << "column " << x;
        EXPECT_EQ(PixelAt(image, x, 40) == kBackground, passes) << "column " << x;
    }
    EXPECT_TRUE(MatchesGolden(image, "d3d9_alpha_test"));
}

// Covers two sources of the fog factor: one computed from depth for transformed vertices, and one
// read from the specular alpha of pre-transformed ones.
TEST_F(Pixels, LinearVertexFogAndFogFromSpecularAlpha)
{
    struct Vertex {
        float x, y, z;
        D3DCOLOR color;
    };
    // A floor strip running away from the eye, from 1 to 20 units deep.
    const Vertex floor[4] = {
        {-1.0f, -1.0f, 1.0f, 0xFFFFFFFF},
        {1.0f, -1.0f, 1.0f, 0xFFFFFFFF},
        {-1.0f, -1.0f, 20.0f, 0xFFFFFFFF},
        {1.0f, -1.0f, 20.0f, 0xFFFFFFFF},
    };
    const D3DMATRIX projection = Perspective(1.2f, 1.0f, 0.5f, 50.0f);
    m_device->SetTransform(D3DTS_PROJECTION, &projection);
    // The linear factor is (end - depth) / (end - start), clamped to 0 to 1. At depth 1 it is 11 /
    // 10, clamped to 1; at depth 20 it is -8 / 10, clamped to 0.
    const float start = 2.0f;
    const float end = 12.0f;
    m_device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    m_device->SetRenderState(D3DRS_FOGCOLOR, 0xFF0000FF);
    m_device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    m_device->SetRenderState(D3DRS_FOGSTART, *reinterpret_cast<const DWORD*>(&start));
    m_device->SetRenderState(D3DRS_FOGEND, *reinterpret_cast<const DWORD*>(&end));
    m_device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, floor, sizeof(Vertex)), D3D_OK);

    // Pre-transformed: the specular alpha is the fog factor, 1 clear, 0 fogged.
    struct Screen {
        float x, y, z, rhw;
        D3DCOLOR diffuse, specular;
    };
    // Covers rows 0 to 7, above the horizon in the middle of the target, so it does not touch the
    // floor strip.
    const Screen band[4] = {
        {-0.5f, -0.5f, 0.0f, 1.0f, 0xFFFFFF00, 0xFF000000},
        {63.5f, -0.5f, 0.0f, 1.0f, 0xFFFFFF00, 0x00000000},
        {-0.5f, 7.5f, 0.0f, 1.0f, 0xFFFFFF00, 0xFF000000},
        {63.5f, 7.5f, 0.0f, 1.0f, 0xFFFFFF00, 0x00000000},
    };
    m_device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR);
    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, band, sizeof(Screen)), D3D_OK);

    const auto image = CaptureBackBuffer();
    // Compares each of the four channels on its own, alpha included.
    auto expectNear = [](D3DCOLOR got, D3DCOLOR wanted, int tolerance) {
        for (int shift = 0; shift < 32; shift += 8)
            EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF), static_cast<int>((wanted >> shift) & 0xFF), tolerance)
                << std::hex << got << " against " << wanted;
    };
    // The factor runs from 1 to 0 across the band, sampled at pixel centres.
    expectNear(PixelAt(image, 0, 4), 0xFFFFFF00, 3);
    // Column 63 is 63.5 / 64 of the way across, so about 2 of 255 parts of yellow remain; the
    // tolerance of 3 covers that.
    expectNear(PixelAt(image, 63, 4), 0xFF0000FF, 3);
    // Fog is reckoned per vertex (clear at 1 unit, full at 20) and
    // interpolated: the floor's near rows are almost clear, and it thickens
    // row by row towards the horizon.
    expectNear(PixelAt(image, 32, 63), 0xFFFFFFFF, 12);
    // Above any channel value, so the first row always passes the comparison and later rows are
    // held against the one before.
    int previousRed = 0x100;
    for (int row = 63; row >= 35; row -= 4) {
        const D3DCOLOR pixel = PixelAt(image, 32, row);
        // White floor and blue fog both have full blue, so blue stays at 0xFF while red falls with
        // the fog.
        EXPECT_EQ(pixel & 0xFF, 0xFFu) << "row " << row;
        EXPECT_LT(static_cast<int>((pixel >> 16) & 0xFF), previousRed) << "row " << row;
        previousRed = (pixel >> 16) & 0xFF;
    }
    EXPECT_LT(previousRed, 0x70);
    EXPECT_TRUE(MatchesGolden(image, "d3d9_fog"));
}

TEST_F(Pixels, UserClipPlanesCutInWorldSpace)
{
    struct Vertex {
        float x, y, z;
        D3DCOLOR color;
    };
    const Vertex square[4] = {{-0.6f, 0.6f, 0, 0xFFFF0000},
                              {0.6f, 0.6f, 0, 0xFF00FF00},
                              {-0.6f, -0.6f, 0, 0xFF0000FF},
                              {0.6f, -0.6f, 0, 0xFFFFFF00}};
    // Puts the squares, at world z = 0, 3 units from the eye; the scale is then 1 / tan(0.45) / 3
    // * 32, about 22 pixels per unit.
    const D3DMATRIX view = Translation(0.0f, 0.0f, 3.0f);
    const D3DMATRIX projection = Perspective(0.9f, 1.0f, 1.0f, 10.0f);
    m_device->SetTransform(D3DTS_VIEW, &view);
    m_device->SetTransform(D3DTS_PROJECTION, &projection);
    m_device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    // In world space the planes keep y - x >= 0.65 and y <= 0.3, which cuts
    // the left square as the world matrix places it. The right square lies
    // wholly outside the diagonal's half: it shows because its draw enables
    // no plane.
    const float diagonal[4] = {-1.0f, 1.0f, 0.0f, -0.65f};
    const float top[4] = {0.0f, -1.0f, 0.0f, 0.3f};
    m_device->SetClipPlane(3, diagonal);
    m_device->SetClipPlane(5, top);
    struct Case {
        float worldX;
        DWORD enabled;
    };
    // Bit n of the mask enables plane n, so planes 3 and 5 are used without 0 to 2. The second
    // case needs its explicit 0, because render states last from one draw to the next.
    const Case cases[] = {{-0.65f, (1u << 3) | (1u << 5)}, {0.65f, 0}};
    for (const Case& c : cases) {
        const D3DMATRIX world = Translation(c.worldX, 0.0f, 0.0f);
        m_device->SetTransform(D3DTS_WORLD, &world);
        m_device->SetRenderState(D3DRS_CLIPPLANEENABLE, c.enabled);
        ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, square, sizeof(Vertex)), D3D_OK);
    }

    // One world unit at the squares' depth is 22 pixels.
    const auto image = CaptureBackBuffer();
    EXPECT_NE(PixelAt(image, 10, 30), kBackground) << "world (-1.0, 0.1) is kept";
    EXPECT_EQ(PixelAt(image, 25, 30), kBackground) << "world (-0.3, 0.1) is past the diagonal";
    EXPECT_EQ(PixelAt(image, 10, 21), kBackground) << "world (-1.0, 0.5) is above the top plane";
    EXPECT_NE(PixelAt(image, 46, 32), kBackground) << "the right square is drawn whole without planes";
    // World (1.1, 0.5) lies above the top plane too, so this pixel shows that neither plane
    // affects the second draw.
    EXPECT_NE(PixelAt(image, 56, 21), kBackground);
    EXPECT_TRUE(MatchesGolden(image, "d3d9_clip_planes"));
}

TEST_F(Pixels, LitTransformedCubeWithOneDirectionalLight)
{
    struct Vertex {
        float x, y, z;
        float nx, ny, nz;
    };
    // Corners are not shared between faces, since each needs the normal of its own face: 24
    // vertices and 36 indices in the end.
    std::vector<Vertex> vertices;
    std::vector<WORD> indices;
    // Six faces, each with its own normal, wound clockwise seen from outside.
    const float faces[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const auto& n : faces) {
        // Two axes across the face, chosen so that u x v points along n.
        const float u[3] = {n[1] + n[2] != 0 ? 1.0f * (n[1] + n[2]) : 0.0f, 0.0f, n[0] != 0 ? -n[0] : 0.0f};
        // This is n x u. For n = (1, 0, 0), u is (0, 0, -1) and v comes out as (0, 1, 0), and u x
        // v gives n again.
        float v[3] = {n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2], n[0] * u[1] - n[1] * u[0]};
        const WORD base = static_cast<WORD>(vertices.size());
        // Bit 0 of the corner number picks the side along u and bit 1 the side along v. Every
        // corner lies at n plus or minus u and v, which makes a cube from -1 to 1.
        for (int corner = 0; corner < 4; ++corner) {
            const float a = corner & 1 ? 1.0f : -1.0f;
            const float b = corner & 2 ? 1.0f : -1.0f;
            vertices.push_back({n[0] + a * u[0] + b * v[0], n[1] + a * u[1] + b * v[1], n[2] + a * u[2] + b * v[2],
                                n[0], n[1], n[2]});
        }
        const WORD order[6] = {0, 1, 2, 1, 3, 2};
        for (WORD i : order)
            indices.push_back(static_cast<WORD>(base + i));
    }
    // The cube turns about y first and then about x, which brings three faces into view.
    const D3DMATRIX world = Multiply(RotationY(0.6f), RotationX(0.5f));
    const D3DMATRIX view = Translation(0.0f, 0.0f, 5.0f);
    const D3DMATRIX projection = Perspective(0.9f, 1.0f, 1.0f, 20.0f);
    m_device->SetTransform(D3DTS_WORLD, &world);
    m_device->SetTransform(D3DTS_VIEW, &view);
    m_device->SetTransform(D3DTS_PROJECTION, &projection);
    m_device->SetRenderState(D3DRS_LIGHTING, TRUE);
    // Replaces the fixture's setting: counter-clockwise triangles are the back faces here, so a
    // wrong winding in the loop above would change the picture.
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    // With the material's ambient at 1, this gives every face at least 0x20 in each channel, so
    // faces turned away from the light are not black.
    m_device->SetRenderState(D3DRS_AMBIENT, 0xFF202020);
    D3DMATERIAL9 material{};
    material.Diffuse = {1.0f, 0.8f, 0.2f, 1.0f};
    material.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    m_device->SetMaterial(&material);
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    light.Direction = {-0.3f, -0.6f, 1.0f};
    m_device->SetLight(0, &light);
    m_device->LightEnable(0, TRUE);
    m_device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
    ASSERT_EQ(m_device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(vertices.size()),
                                               static_cast<UINT>(indices.size() / 3), indices.data(),
                                               D3DFMT_INDEX16, vertices.data(), sizeof(Vertex)),
              D3D_OK);

    const auto image = CaptureBackBuffer();
    EXPECT_NE(PixelAt(image, 32, 32), kBackground);
    EXPECT_EQ(PixelAt(image, 1, 1), kBackground);
    EXPECT_TRUE(MatchesGolden(image, "d3d9_lit_cube"));
}

} // namespace
