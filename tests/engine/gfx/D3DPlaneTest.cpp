/*
 * Checks how planes are placed, coloured, updated, reloaded and reported, by reading pixels,
 * vertex colours and log lines back through the Direct3D 9 interface. The fixture writes a small
 * picture of known colours, loads it as a plane and draws it with D3D_DrawPlanes, and the tests
 * then look at single pixels of the captured back buffer. The tests write plane fields directly,
 * so they raise the matching dirty flag or call Refresh or Transform themselves. Planes live in
 * the global g_PlaneList and their textures in g_TextureList, so a test has to release its planes
 * or the counts checked elsewhere go wrong.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/gfx/D3DPlane.h"
#include "engine/gfx/D3DReport.h"
#include "engine/gfx/D3DTexture.h"
#include "platform/d3d9/SurfaceCapture.h"
#include "platform/d3dx9/D3DX9Math.h"
#include "tests/support/D3DApplicationFixture.h"
#include "tests/support/platform/GoldenImage.h"

namespace {

class D3DPlaneTest : public D3DApplicationFixture {
protected:
    // A 4 x 2 picture: red, green, blue, white over four greys.
    std::string Picture()
    {
        // The eight texels all differ, so a shifted, mirrored or turned picture shows up in a
        // single pixel. The greys step by 0x40 per channel: x = 3 gives 3 * 0x404040 = 0xC0C0C0,
        // which stays clear of the alpha byte.
        return WritePicture("plane.png", 4, 2, [](int x, int y) {
            const D3DCOLOR top[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
            return y == 0 ? top[x] : 0xFF000000u | (0x404040u * static_cast<D3DCOLOR>(x));
        });
    }

    // Loads the picture as a textured plane. The caller owns the one reference and must release
    // it.
    D3DPlane* LoadPlane()
    {
        // Stays null when the load fails. EXPECT is used because a gtest ASSERT cannot stand in a
        // function that returns a value, so callers test the pointer.
        D3DPlane* plane = nullptr;
        EXPECT_EQ(D3D_LoadPlane(Picture().c_str(), &plane, TRUE, 0, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED), D3D_OK);
        return plane;
    }

    // Draws one frame and returns the back buffer. Planes are not passed in: a test raises
    // kDrawnByDrawPlanes on its own planes beforehand.
    platform::RgbaImage DrawPlanes()
    {
        // The grey background differs from the picture's eight colours, so a pixel of 0xFF202020
        // proves that nothing was drawn there.
        EXPECT_EQ(Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF202020, 1.0f, 0), D3D_OK);
        // The 2D screens' states: both sides (a mirrored plane turns its
        // back) and the vertex alpha applied.
        Device()->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        // Direct3D's default for stage 0 takes the texture's alpha alone; modulating multiplies it
        // by the vertex alpha, which is how a plane colour such as 0x80FFFFFF becomes half
        // transparent.
        Device()->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        EXPECT_EQ(Device()->BeginScene(), D3D_OK);
        D3D_DrawPlanes();
        EXPECT_EQ(Device()->EndScene(), D3D_OK);
        return CaptureBackBuffer();
    }

    // The colours of the vertex buffer as drawn.
    static std::vector<D3DCOLOR> DrawnColors(D3DPlane* plane)
    {
        // Offset 0 and size 0 lock the whole buffer. The cast below holds only for planes whose
        // vertices are laid out as PlaneVertex.
        void* locked = nullptr;
        EXPECT_EQ(plane->m_vertexBuffer->Lock(0, 0, &locked, D3DLOCK_READONLY), D3D_OK);
        std::vector<D3DCOLOR> colors;
        for (int i = 0; i < plane->m_vertexCount; ++i)
            colors.push_back(static_cast<const PlaneVertex*>(locked)[i].color);
        // Unlocked before returning, because the tests go on to transform the same plane and read
        // it again.
        plane->m_vertexBuffer->Unlock();
        return colors;
    }
};

TEST_F(D3DPlaneTest, APictureDrawsTexelOnPixelAtItsPosition)
{
    D3DPlane* plane = LoadPlane();
    ASSERT_NE(plane, nullptr);
    // The name is the bare file name, without the folder. GetName also works without a buffer to
    // copy into.
    EXPECT_STREQ(plane->GetName(nullptr), "plane.png");
    EXPECT_EQ(plane->m_width, 4);
    plane->m_x = 10;
    plane->m_y = 20;
    // Writing m_x and m_y alone tells the plane nothing; the dirty flag makes the draw pick up the
    // new position.
    plane->m_flags |= D3DPlane::kPositionDirty | D3DPlane::kDrawnByDrawPlanes;
    const platform::RgbaImage image = DrawPlanes();
    // At (10, 20) the 4 x 2 picture covers columns 10 to 13 and rows 20 to 21. Columns 14 and row
    // 22 are the first pixels outside, so they catch a quad that is one pixel too large or
    // filtered over its edge.
    EXPECT_EQ(PixelAt(image, 10, 20), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(image, 13, 20), 0xFFFFFFFFu);
    EXPECT_EQ(PixelAt(image, 11, 21), 0xFF404040u);
    EXPECT_EQ(PixelAt(image, 14, 20), 0xFF202020u);
    EXPECT_EQ(PixelAt(image, 10, 22), 0xFF202020u);
    EXPECT_EQ(plane->Release(), 0);
    EXPECT_EQ(g_TextureList.Count(), 0) << "the plane's texture reference went with it";
}

TEST_F(D3DPlaneTest, MirroredAndRotatedAroundThePivot)
{
    D3DPlane* mirrored = LoadPlane();
    ASSERT_NE(mirrored, nullptr);
    // Mirrored left to right around its right edge, which stays at x.
    mirrored->m_x = 30;
    mirrored->m_y = 10;
    // The pivot is in picture pixels and lands on m_x. Texel column c runs from 30 + (4 - c) down
    // to one pixel less, so red column 0 fills pixel 33 and white column 3 fills pixel 30.
    mirrored->m_pivotX = 4;
    mirrored->m_scaleX = -1.0f;
    D3DPlane* turned = LoadPlane();
    // Doubled, turned a quarter clockwise around the picture's centre.
    turned->m_x = 40;
    turned->m_y = 40;
    turned->m_pivotX = 2;
    turned->m_pivotY = 1;
    // Red texel (0, 0) has its centre at (-1.5, -0.5) from the pivot, (-3, -1) once doubled and
    // (1, -3) once turned. It therefore covers pixels 40 to 41 by 36 to 37, and the last grey
    // covers 38 to 39 by 42 to 43.
    turned->m_scaleX = turned->m_scaleY = 2.0f;
    turned->m_rotation = D3DX_PI / 2;
    D3DPlane* flipped = LoadPlane();
    // Upside down and half transparent.
    flipped->m_x = 10;
    flipped->m_y = 50;
    // With no pivot set the picture grows upwards from y = 50: two rows times three fill pixel
    // rows 44 to 49, and the red row takes 47 to 49.
    flipped->m_scaleY = -3.0f;
    flipped->m_color = 0x80FFFFFF;
    flipped->m_flags |= D3DPlane::kAlphaDirty;
    for (D3DPlane* plane : {mirrored, turned, flipped}) {
        // Position, scale and rotation were written without raising kPositionDirty, so Refresh is
        // called to bring the vertices up to date before the draw.
        plane->Refresh();
        plane->m_flags |= D3DPlane::kDrawnByDrawPlanes;
    }
    // Raised again after Refresh, so that the draw itself starts with the alpha flag set.
    flipped->m_flags |= D3DPlane::kAlphaDirty;
    const platform::RgbaImage image = DrawPlanes();
    EXPECT_EQ(PixelAt(image, 33, 10), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(image, 30, 10), 0xFFFFFFFFu);
    EXPECT_EQ(PixelAt(image, 29, 10), 0xFF202020u);
    EXPECT_EQ(PixelAt(image, 34, 10), 0xFF202020u);
    // A quarter turn clockwise (y down) puts the top row on the right.
    EXPECT_EQ(PixelAt(image, 41, 36), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(image, 38, 43), 0xFFC0C0C0u);
    // Upside down, three times as tall: the top row lands at the bottom,
    // blended half and half over the background.
    const D3DCOLOR blended = PixelAt(image, 10, 49);
    // Red is 255 * 128/255 + 32 * 127/255, about 144 (0x90), and blue is only the background's
    // share, about 16 (0x10). The tolerance of 2 leaves room for rounding in the blend.
    EXPECT_NEAR(static_cast<int>((blended >> 16) & 0xFF), 0x8F, 2);
    EXPECT_NEAR(static_cast<int>(blended & 0xFF), 0x10, 2);
    EXPECT_EQ(PixelAt(image, 10, 50), 0xFF202020u);
    EXPECT_EQ(PixelAt(image, 10, 43), 0xFF202020u);
    // The single pixels above explain a failure; the stored image covers the rest of the frame.
    EXPECT_TRUE(MatchesGolden(image, "plane_transforms"));
    for (D3DPlane* plane : {mirrored, turned, flipped})
        plane->Release();
}

TEST_F(D3DPlaneTest, ColourAndAlphaFlagsRewriteTheVertexColours)
{
    // Four different alphas and colours, so the checks can tell a replaced alpha from a replaced
    // colour.
    const PlaneVertex corners[4] = {{0, 0, 0, 1, 0xFF102030, 0, 0},
                                    {8, 0, 0, 1, 0x40405060, 1, 0},
                                    {0, 8, 0, 1, 0xFF708090, 0, 1},
                                    {8, 8, 0, 1, 0xFFA0B0C0, 1, 1}};
    D3DPlane* plane = nullptr;
    ASSERT_EQ(D3D_CreateVertexPlane(D3DPT_TRIANGLESTRIP, corners, 4, &plane, 0, D3DPOOL_SYSTEMMEM), D3D_OK);
    plane->m_color = 0x80FFFFFF;
    // kAlphaDirty replaces only the top byte: 0x40405060 becomes 0x80405060 and keeps its RGB.
    plane->m_flags |= D3DPlane::kAlphaDirty;
    ASSERT_EQ(plane->Transform(false), D3D_OK);
    EXPECT_EQ(DrawnColors(plane), (std::vector<D3DCOLOR>{0x80102030, 0x80405060, 0x80708090, 0x80A0B0C0}));
    plane->m_color = 0x11223344;
    // kColorDirty replaces all four bytes, so the corners lose their own colours in the vertex
    // buffer.
    plane->m_flags |= D3DPlane::kColorDirty;
    ASSERT_EQ(plane->Transform(false), D3D_OK);
    EXPECT_EQ(DrawnColors(plane), std::vector<D3DCOLOR>(4, 0x11223344));
    // A partial transform works on the vertex buffer as it stands, while a full one goes back to
    // the original corners. No colour flag is raised here, so m_color, still 0x11223344, is not
    // applied again.
    ASSERT_EQ(plane->Transform(true), D3D_OK);
    EXPECT_EQ(DrawnColors(plane)[1], 0x40405060u) << "a full transform starts from the copy";
    EXPECT_EQ(plane->m_flags & (D3DPlane::kColorDirty | D3DPlane::kAlphaDirty), 0u);

    // Names: a null name clears the name and succeeds.
    EXPECT_EQ(plane->SetName("menu"), S_OK);
    char buffer[8] = {};
    EXPECT_STREQ(plane->GetName(buffer), "menu");
    EXPECT_STREQ(buffer, "menu");
    EXPECT_EQ(plane->SetName(nullptr), S_OK);
    EXPECT_EQ(plane->GetName(buffer), nullptr);
    plane->Release();
}

// A callback's journal and what it does to the plane list.
struct CallbackWorld {
    std::vector<std::string> calls;
    D3DPlane* created = nullptr;
};

// Drops the plane's only reference from inside its own update. The journal entry needs only the
// user data, and the plane is not touched after Release.
bool ReleaseSelf(D3DPlane* plane, double, DWORD_PTR user)
{
    reinterpret_cast<CallbackWorld*>(user)->calls.push_back("release self");
    plane->Release();
    return true;
}

// Adds a plane to the list while the list is being walked. The new plane spawns as well, so the
// journal shows in which pass it is first updated.
bool Spawn(D3DPlane*, double, DWORD_PTR user)
{
    auto* world = reinterpret_cast<CallbackWorld*>(user);
    world->calls.push_back("spawn");
    world->created = new D3DPlane();
    world->created->m_update = Spawn;
    world->created->m_userData = user;
    return true;
}

// Returns false to report failure, and writes the elapsed time in std::to_string's six decimals,
// as in "fail 0.500000".
bool Fail(D3DPlane*, double elapsed, DWORD_PTR user)
{
    reinterpret_cast<CallbackWorld*>(user)->calls.push_back("fail " + std::to_string(elapsed));
    return false;
}

TEST_F(D3DPlaneTest, UpdateCallbacksMayCreateAndReleasePlanes)
{
    // The planes keep this object's address as user data, so it has to outlive their updates.
    CallbackWorld world;
    const PlaneUpdateCallback callbacks[] = {ReleaseSelf, nullptr, Spawn, Fail};
    std::vector<D3DPlane*> planes;
    for (PlaneUpdateCallback callback : callbacks) {
        planes.push_back(new D3DPlane());
        planes.back()->m_update = callback;
        planes.back()->m_userData = reinterpret_cast<DWORD_PTR>(&world);
    }
    D3D_UpdatePlanes(0.5);
    // The plane without a callback is passed over, the release skips no neighbour, and the spawned
    // plane waits for the next pass.
    EXPECT_EQ(world.calls, (std::vector<std::string>{"release self", "spawn", "fail 0.500000"}));
    EXPECT_EQ(g_PlaneList.Count(), 4) << "one released, one created";
    EXPECT_TRUE(LogHas("D3DPlane::Update: E_FAIL\r\n"));
    world.calls.clear();
    D3D_UpdatePlanes(0.25);
    // The spawned plane sits at the end of the list and is now called after the failing one, so a
    // failed update does not end the pass.
    EXPECT_EQ(world.calls, (std::vector<std::string>{"spawn", "fail 0.250000", "spawn"}));
    // Works from the list because the local vector lacks the spawned planes and still holds the
    // pointer of the one that released itself. The loop ends because a plane's last Release takes
    // it off the list.
    while (g_PlaneList.Count() > 0)
        g_PlaneList[0]->Release();
}

TEST_F(D3DPlaneTest, DefaultPoolSurfacesSurviveAReset)
{
    D3DPlane* plane = nullptr;
    // FALSE loads the picture into a surface instead of a texture.
    ASSERT_EQ(D3D_LoadPlane(Picture().c_str(), &plane, FALSE, 0, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED), D3D_OK);
    EXPECT_EQ(plane->m_surfacePool, D3DPOOL_DEFAULT) << "managed is taken as default with a system copy";
    ASSERT_NE(plane->m_systemSurface, nullptr);
    EXPECT_EQ(plane->m_flags & D3DPlane::kOwnsSurface, D3DPlane::kOwnsSurface);
    ASSERT_EQ(LoseAndReset(), D3D_OK);
    ASSERT_NE(plane->m_surface, nullptr);
    platform::RgbaImage image;
    // The surface itself is read, not the screen, so this shows the texels were filled in again
    // from the system copy after the reset.
    ASSERT_EQ(platform::d3d9::CaptureSurface(Device(), plane->m_surface, &image), D3D_OK);
    EXPECT_EQ(PixelAt(image, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(image, 3, 1), 0xFFC0C0C0u);

    // Without a system copy a default-pool surface cannot come back.
    plane->m_systemSurface->Release();
    // Cleared after the release so that the plane does not release the same surface again.
    plane->m_systemSurface = nullptr;
    EXPECT_EQ(plane->RestoreSurface(), E_FAIL);
    EXPECT_TRUE(LogHas("D3DPlane::RestoreSurface: E_FAIL\r\n"));
    plane->Release();
}

TEST_F(D3DPlaneTest, AFailedSurfaceLoadDropsThePlanesSurfaces)
{
    // Has a valid PNG signature with junk behind it, so the file can be read and the failure comes
    // from decoding.
    m_folders.root.Write("program/broken.png", "\x89PNG\r\n\x1a\n-not-a-picture");
    const std::pair<const char*, HRESULT> cases[] = {{"missing.png", E_FAIL}, {"broken.png", D3DXERR_INVALIDDATA}};
    for (const auto& [name, result] : cases) {
        D3DPlane* plane = nullptr;
        // The plane starts with a working surface, so the null checks below show that a failed
        // load drops the old picture too and does not keep it.
        ASSERT_EQ(D3D_CreateSurfacePlane(4, 2, &plane, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT), D3D_OK);
        EXPECT_EQ(plane->LoadSurface(m_folders.Program(name).c_str(), nullptr, nullptr, D3DFMT_UNKNOWN,
                                     D3DPOOL_DEFAULT),
                  result)
            << name;
        EXPECT_EQ(plane->m_surface, nullptr) << name;
        EXPECT_EQ(plane->m_systemSurface, nullptr) << name;
        EXPECT_EQ(plane->m_flags & D3DPlane::kOwnsSurface, 0u) << name;
        plane->Release();
    }
    EXPECT_TRUE(LogHas("D3DPlane::LoadSurface: E_FAIL\r\n"));
    EXPECT_TRUE(LogHas("D3DPlane::LoadSurface: D3DXERR_INVALIDDATA\r\n"));
}

TEST_F(D3DPlaneTest, TheResourceReportDescribesEachKindOfPlane)
{
    D3DPlane* picture = LoadPlane();
    D3DPlane* surface = nullptr;
    ASSERT_EQ(D3D_CreateSurfacePlane(16, 8, &surface, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM), D3D_OK);
    surface->SetName("backdrop");
    // A plane with neither picture nor surface nor name, for the report's "Empty plane." and "(no
    // name)" texts.
    D3DPlane* empty = new D3DPlane();
    D3D_LogResources(kReportTextures | kReportPlanes);
    EXPECT_TRUE(LogHas("\r\nTexture Count: 1\r\n"));
    // Column padding and line ends are part of the expected text, so a change to the report's
    // layout has to be repeated here. The picture was loaded with D3DFMT_UNKNOWN and is listed
    // with the format it really got.
    EXPECT_TRUE(LogHas("      4 x    2   MANAGED       A8R8G8B8            plane.png\r\n"));
    EXPECT_TRUE(LogHas("\r\nPlane Count: 3\r\n"));
    EXPECT_TRUE(LogHas("   1         4 FVF   SYSTEM        ->"));
    EXPECT_TRUE(LogHas("     16 x    8   SYSTEM        X8R8G8B8            backdrop\r\n"));
    EXPECT_TRUE(LogHas("   1   Empty plane.                                    (no name)\r\n"));
    for (D3DPlane* plane : {picture, surface, empty})
        plane->Release();
}

TEST_F(D3DPlaneTest, TextureFilterIsSetOnlyWhenGiven)
{
    D3DPlane* plane = LoadPlane();
    ASSERT_NE(plane, nullptr);
    // A marker value: if Draw set a filter although m_textureFilter was not given, anisotropic
    // would be gone.
    Device()->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_ANISOTROPIC);
    ASSERT_EQ(Device()->BeginScene(), D3D_OK);
    ASSERT_EQ(plane->Draw(), D3D_OK);
    DWORD filter = 0;
    Device()->GetSamplerState(0, D3DSAMP_MINFILTER, &filter);
    EXPECT_EQ(filter, static_cast<DWORD>(D3DTEXF_ANISOTROPIC));
    plane->m_textureFilter = D3DTEXF_LINEAR;
    ASSERT_EQ(plane->Draw(), D3D_OK);
    // Reads the magnification filter, which this test does not set itself, so the plane's filter
    // is seen to reach more than the minification state.
    Device()->GetSamplerState(0, D3DSAMP_MAGFILTER, &filter);
    EXPECT_EQ(filter, static_cast<DWORD>(D3DTEXF_LINEAR));
    ASSERT_EQ(Device()->EndScene(), D3D_OK);
    plane->Release();
}

} // namespace
