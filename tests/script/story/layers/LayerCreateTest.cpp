/*
 * Makes layers through the script commands and creation functions on a headless device, then looks
 * them up by name and checks their planes, or reads texels back through a surface capture. It
 * covers plain colours, pictures, copies, screen captures, patches and trembling text. The layer
 * list, the last layer name and the settings are globals shared by the tests, so the fixture puts
 * the settings and screen layout to known values first and empties the list at the end. Loops
 * release the layers after each case so that the next one starts from an empty list.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/gfx/D3DFont.h"
#include "engine/gfx/D3DTexture.h"
#include "engine/gfx/Gdiplus.h"
#include "script/story/StoryScene.h"
#include "script/story/layers/LayerCommands.h"
#include "script/story/layers/LayerCreate.h"
#include "core/ScreenLayout.h"
#include "core/Settings.h"
#include "platform/d3d9/SurfaceCapture.h"
#include "tests/support/D3DApplicationFixture.h"

namespace {

// Layers made on a headless device.
class LayerCreateTest : public D3DApplicationFixture {
protected:
    void SetUp() override
    {
        D3DApplicationFixture::SetUp();
        ResetSettingsToDefaults();
        // The expected positions rest on this layout: the middle is at 400, and a layer given no
        // size is 800 wide.
        g_ScreenScale = 1.0;
        g_ScreenRect = RECT{0, 0, 800, 600};
        std::filesystem::create_directories(m_folders.Program("bmp/visual"));
    }
    void TearDown() override
    {
        // Layers hold textures made on the device, so they go before the base fixture takes the
        // device down.
        ReleaseLayers(nullptr);
        D3DApplicationFixture::TearDown();
    }

    // Null when no layer has the name, which is why the tests assert on the result before reading
    // it.
    static const LayerEntry* Entry(const char* name) { return FindNamedLayerEntry(name); }

    // A texel of the layer's texture.
    D3DCOLOR TexelAt(const CLayer& layer, int x, int y)
    {
        // GetSurfaceLevel adds a reference that the Release below gives back; a leaked one would
        // keep the texture alive after its layer is gone. The checks are EXPECT because ASSERT
        // returns without a value and cannot be used in a function that returns a colour.
        IDirect3DSurface9* surface = nullptr;
        EXPECT_EQ(layer.m_texture->m_texture->GetSurfaceLevel(0, &surface), D3D_OK);
        platform::RgbaImage image;
        EXPECT_EQ(platform::d3d9::CaptureSurface(Device(), surface, &image), D3D_OK);
        surface->Release();
        return PixelAt(image, x, y);
    }
    D3DCOLOR FirstTexel(const CLayer& layer) { return TexelAt(layer, 0, 0); }
};

TEST_F(LayerCreateTest, LayerNamesPrioritiesAndColours)
{
    struct Case {
        const char* name;
        int priority;
        const char* entry;
        int entryPriority;
    };
    // An empty name becomes BG. A priority of -1 takes a default, 0 for BG and 1 for fg, while 0
    // or more is used as given, so fg with 0 stays at 0 rather than 1.
    const Case cases[] = {{"", -1, "BG", 0}, {"fg", -1, "fg", 1}, {"", 7, "BG", 7}, {"fg", 0, "fg", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        _layer("", c.name, 255, 10, 20, 30, c.priority, -1.0, -1.0);
        const LayerEntry* entry = Entry(c.entry);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->priority, c.entryPriority);
        // 10, 20 and 30 are 0x0a, 0x14 and 0x1e, below an alpha of 255 in the top byte.
        EXPECT_EQ(entry->plane->m_color, 0xff0a141eu);
        EXPECT_EQ(entry->plane->m_vertices[3].x, 800.0f) << "800 x 600 when not given";
        EXPECT_EQ(g_LastLayerName, c.entry);
        ReleaseLayers(nullptr);
    }
    _layer("", "", 128, 0, 0, 0, -1, 100.0, 50.0);
    _layer("", "", 255, 0, 0, 0, -1, 100.0, 50.0);
    EXPECT_EQ(g_LayerList.size(), 1u) << "a name holds one layer";
}

TEST_F(LayerCreateTest, PicturesAndCopies)
{
    WritePicture("bmp/visual/hall.png", 64, 32, [](int x, int) { return x < 32 ? 0xffff0000 : 0xff0000ff; });
    _layer("hall", "", 255, 0, 0, 0, -1, -1.0, -1.0);
    const CLayer* hall = FindLayer("BG");
    ASSERT_NE(hall, nullptr);
    EXPECT_EQ(hall->m_width, 64);
    // The pivot is the middle of the picture, 64 / 2 = 32. The position places that pivot, so 32,
    // 16 puts the picture's top-left corner at 0, 0.
    EXPECT_FLOAT_EQ(hall->m_pivotX, 32.0f);
    EXPECT_FLOAT_EQ(hall->m_x, 32.0f);
    EXPECT_FLOAT_EQ(hall->m_y, 16.0f);

    _layer("#", "copy", 255, 0, 0, 0, 4, 2.0, -1.0);
    const CLayer* copy = FindLayer("copy");
    ASSERT_NE(copy, nullptr) << "\"#\" alone copies BG";
    // Both layers point to one texture object; the copy does not load the picture a second time.
    EXPECT_EQ(copy->m_texture, hall->m_texture);
    EXPECT_EQ(copy->m_vertices[3].u, hall->m_vertices[3].u) << "a copy keeps the source's quad";

    // A copy of an unknown layer has its own result code, while a picture that cannot be loaded
    // gives a failing HRESULT. Neither may leave a half-made entry in the list.
    EXPECT_EQ(CreatePictureLayer("#none", kLayerPicture, "lost", 0, 1.0f, 1.0f), kLayerSourceMissing);
    EXPECT_EQ(FindLayer("lost"), nullptr);
    EXPECT_TRUE(FAILED(CreatePictureLayer("visual\\missing", kLayerPicture, "lost", 0, 1.0f, 1.0f)));
    EXPECT_EQ(FindLayer("lost"), nullptr);
}

TEST_F(LayerCreateTest, CapturesOfTheScreenOrALayer)
{
    ASSERT_EQ(Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff204060, 1.0f, 0), D3D_OK);
    EXPECT_EQ(CaptureLayer("cap", "none", 3, 1.0f), kLayerSourceMissing);
    EXPECT_EQ(FindNamedLayerEntry("cap"), nullptr);

    // With no source name the screen is captured. 320 x 240 at scale 0.5 gives 160 x 120, so the
    // pivot's y is 60.
    ASSERT_EQ(CaptureLayer("cap", nullptr, 3, 0.5f), D3D_OK);
    const LayerEntry* entry = FindNamedLayerEntry("cap");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->priority, 3);
    EXPECT_EQ(entry->plane->m_captured, 1);
    EXPECT_EQ(entry->plane->m_width, 160) << "half the 320 x 240 back buffer";
    EXPECT_FLOAT_EQ(entry->plane->m_pivotY, 60.0f);
    EXPECT_FLOAT_EQ(entry->plane->m_x, 400.0f) << "centred on the game area";

    // With no target name the capture goes to BG, and at scale 1 it keeps the 160 width of its
    // source.
    ASSERT_EQ(CaptureLayer(nullptr, "cap", 0, 1.0f), D3D_OK);
    EXPECT_EQ(FindLayer("BG")->m_width, 160) << "a layer's texture as the source";
}

TEST_F(LayerCreateTest, APeriodicCaptureFillsItsLayerFromTheScreen)
{
    ASSERT_EQ(Device()->BeginScene(), D3D_OK);
    // The last argument is the interval in seconds: 0.3 is short of 0.5, and a second 0.3 makes
    // 0.6 and passes it.
    _capture("cap", "", -1, 1.0, 0.5);
    const LayerEntry* entry = Entry("cap");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->priority, 1) << "a negative priority is 1";
    EXPECT_EQ(g_LastLayerName, "cap");
    EXPECT_EQ(FirstTexel(*entry->plane), 0xff000000u) << "the scene as drawn";
    // This changes the back buffer alone, so the layer's texel shows whether a new capture was
    // made.
    ASSERT_EQ(Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xffff0000, 1.0f, 0), D3D_OK);
    UpdateLayers(0.3);
    EXPECT_EQ(FirstTexel(*entry->plane), 0xff000000u) << "not yet";
    UpdateLayers(0.3);
    EXPECT_EQ(FirstTexel(*entry->plane), 0xffff0000u) << "once the interval has passed";
    ASSERT_EQ(Device()->EndScene(), D3D_OK);
}

// A patch lands in the layer's texture at its offset, except far offsets
// under LimitDifferenceCG; its marker file is gone afterwards.
TEST_F(LayerCreateTest, APatchLoadsIntoTheLayersTexture)
{
    // A width of 520 leaves room for the 4 texel patch at 512 and for the texel after it, at 516,
    // which is read as well.
    WritePicture("bmp/visual/wide.png", 520, 8, [](int, int) { return 0xffff0000; });
    WritePicture("bmp/visual/mouth.png", 4, 4, [](int, int) { return 0xff00ff00; });
    struct Case {
        int limit;
        int x;
        D3DCOLOR texel; // at (x, 0) afterwards
    };
    // With the limit on, 508 is still accepted and 512 is not; with it off, 512 works too.
    for (const Case& c : {Case{0, 0, 0xff00ff00}, Case{1, 508, 0xff00ff00}, Case{0, 512, 0xff00ff00},
                          Case{1, 512, 0xffff0000}}) {
        SCOPED_TRACE(std::to_string(c.limit) + " " + std::to_string(c.x));
        _layer("wide", "", 255, 0, 0, 0, -1, -1.0, -1.0);
        g_LimitDifferenceCG = c.limit;
        _patch("mouth", "", c.x, 0);
        const CLayer& wide = *FindLayer("BG");
        EXPECT_EQ(TexelAt(wide, c.x, 0), c.texel);
        EXPECT_EQ(TexelAt(wide, c.x + 4, 0), 0xffff0000u) << "only the patch's own size";
        EXPECT_FALSE(std::filesystem::exists(m_folders.Documents("LimitDifferenceCGCheck.dat")));
        ReleaseLayers(nullptr); // the next layer loads the picture anew
    }
    g_LimitDifferenceCG = 0;
    _patch("mouth", "none", 0, 0);
    EXPECT_TRUE(LogHas("_patch: error. layer(none)"));
    // The _layer calls above leave BG as the last name, and the null name would fall back to it.
    g_LastLayerName.clear();
    _patch(nullptr, nullptr, 0, 0);
    EXPECT_TRUE(LogHas("_patch: error. layer()")) << "nil texts: the last layer name, here none";
}

TEST_F(LayerCreateTest, AMindVoiceIsATremblingTextLayer)
{
    ASSERT_TRUE(InitGdiplus());
    ASSERT_EQ(Device()->BeginScene(), D3D_OK);
    // The number 3 becomes the layer name @3, and the place is a share of the screen: 0.5 x 800 =
    // 400 and 0.25 x 600 = 150.
    _SetMindVoice(3, "Hello", 0.5, 0.25);
    ASSERT_EQ(Device()->EndScene(), D3D_OK);
    const LayerEntry* entry = FindNamedLayerEntry("@3");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->priority, 198);
    EXPECT_EQ(g_LastLayerName, "@3");
    const CLayer& layer = *entry->plane;
    EXPECT_NE(layer.m_texture, nullptr);
    EXPECT_FLOAT_EQ(layer.m_x, 400.0f);
    EXPECT_FLOAT_EQ(layer.m_y, 150.0f);
    EXPECT_FLOAT_EQ(layer.m_shakeX, 0.5f);
    // The pivot is half the width the text uses, which need not be the whole width of the texture.
    EXPECT_FLOAT_EQ(layer.m_pivotX, layer.m_texture->m_usedWidth / 2.0f);
    // The layers and fonts go while GDI+ is still running; it is shut down last.
    ReleaseLayers(nullptr);
    ReleaseAllFonts();
    ShutdownGdiplus();
}

} // namespace
