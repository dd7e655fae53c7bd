/*
 * Draws hand-placed title items on a recording device and checks the vertices, sampler states and
 * draw counts that result. Items come from the base fixture, GivePicture fills one of their slots
 * with a bare texture, and VerticesOf turns a recorded draw back into corners. Draws pile up in
 * one list, so a test that calls DrawTitle twice clears the list in between.
 */
#include "shell/title/TitleDraw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/gfx/D3DTexture.h"
#include "core/ScreenLayout.h"
#include "tests/render/RecordingApplication.h"
#include "tests/shell/title/TitleFixture.h"
#include "tests/support/LogCapture.h"

namespace {

// Has to match the recorded bytes field for field: 28 bytes a corner, so a quad takes 112.
struct Vertex {
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};

std::vector<Vertex> VerticesOf(const RecordingDevice::Draw& draw)
{
    std::vector<Vertex> out(draw.vertices.size() / sizeof(Vertex));
    std::memcpy(out.data(), draw.vertices.data(), out.size() * sizeof(Vertex));
    return out;
}

class TitleDrawTest : public TitleFixture {
protected:
    void TearDown() override
    {
        // The title goes first, while the test still holds its own reference to each picture; the
        // loop then gives that one up.
        TitleFixture::TearDown();
        for (D3DTexture* picture : m_pictures)
            picture->Release();
    }

    // A picture slot filled with a texture of the size (no device texture).
    void GivePicture(TitleItem& item, int slot, int width, int height)
    {
        auto* picture = new D3DTexture();
        // The size is what source rectangles are divided by to get texture coordinates, so it must
        // be set even without a device texture.
        picture->m_width = width;
        picture->m_height = height;
        picture->m_references = 2; // one for the item, one for the test
        item.pictures[slot] = picture;
        m_pictures.push_back(picture);
    }

    DWORD Sampler(D3DSAMPLERSTATETYPE type)
    {
        DWORD value = 0;
        app.device.GetSamplerState(0, type, &value);
        return value;
    }

    RecordingApplication app;
    std::vector<D3DTexture*> m_pictures;
};

// Corner 0 is the top left and corner 3 the bottom right. Direct3D 9 puts pixel centres on whole
// coordinates, so each edge moves by half a pixel: 100 becomes 99.5 and 300 becomes 299.5. The
// source's 128 of 256 and 32 of 64 texels both give 0.5.
TEST_F(TitleDrawTest, ScaleOneDrawsExactRectanglesWithPointFiltering)
{
    TitleItem& item = AddItem({100, 50, 300, 90});
    GivePicture(item, 0, 256, 64);
    item.sourceRects[0] = {0, 0, 128, 32};
    DrawTitle();
    ASSERT_EQ(app.device.draws.size(), 1u);
    const std::vector<Vertex> quad = VerticesOf(app.device.draws[0]);
    ASSERT_EQ(quad.size(), 4u);
    EXPECT_FLOAT_EQ(quad[0].x, 99.5f);
    EXPECT_FLOAT_EQ(quad[0].y, 49.5f);
    EXPECT_FLOAT_EQ(quad[3].x, 299.5f);
    EXPECT_FLOAT_EQ(quad[3].y, 89.5f);
    EXPECT_FLOAT_EQ(quad[3].u, 0.5f);
    EXPECT_FLOAT_EQ(quad[3].v, 0.5f);
    EXPECT_EQ(quad[0].color, 0xFFFFFFFFu);
    EXPECT_EQ(Sampler(D3DSAMP_MINFILTER), static_cast<DWORD>(D3DTEXF_POINT));
    EXPECT_TRUE(g_TitleDrawn);
}

TEST_F(TitleDrawTest, OtherScalesFilterLinearlyAndExtendHalfAPixel)
{
    g_ScreenScale = 1.5;
    TitleItem& item = AddItem({0, 0, 10, 10});
    item.rect = {150, 135, 450, 195};
    GivePicture(item, 0, 64, 64);
    DrawTitle();
    const std::vector<Vertex> quad = VerticesOf(app.device.draws.at(0));
    EXPECT_FLOAT_EQ(quad[0].x, 149.5f);
    EXPECT_FLOAT_EQ(quad[3].x, 450.0f);
    EXPECT_FLOAT_EQ(quad[3].y, 195.0f);
    EXPECT_EQ(Sampler(D3DSAMP_MAGFILTER), static_cast<DWORD>(D3DTEXF_LINEAR));
}

TEST_F(TitleDrawTest, LayersThenEffectsThenHoverAndPressed)
{
    TitleItem& top = AddItem({0, 0, 10, 10}, 1, -1, "", 9);
    TitleItem& bottom = AddItem({0, 0, 10, 10}, 1, -1, "", 0);
    TitleItem& hovered = AddItem({20, 0, 30, 10}, 1, -1, "", 0);
    TitleItem& plain = AddItem({40, 0, 50, 10}, 1, -1, "", 0);
    GivePicture(top, 0, 16, 16);
    GivePicture(bottom, 0, 16, 16);
    GivePicture(hovered, 0, 16, 16);
    GivePicture(hovered, 1, 16, 16);
    GivePicture(plain, 0, 16, 16);
    g_Title->hoverItem = 3; // only a normal picture: drawn once, in its layer
    DrawTitle();
    EXPECT_EQ(app.device.draws.size(), 4u);
    EXPECT_EQ(Count("DrawEffectLayer(2,-1,1)"), 1);

    app.device.draws.clear();
    // Item 2 has a picture in slot 1. The total stays at four, so that picture replaces the normal
    // one instead of adding a fifth draw.
    g_Title->hoverItem = 2;
    DrawTitle();
    ASSERT_EQ(app.device.draws.size(), 4u);
    EXPECT_FLOAT_EQ(VerticesOf(app.device.draws[3])[0].x, 19.5f) << "the hovered item comes last";
}

TEST_F(TitleDrawTest, FinishedTracksLeaveTheItemAsItIs)
{
    TitleItem& item = AddItem({10, 10, 20, 20});
    GivePicture(item, 0, 16, 16);
    TitleItemTrack move;
    move.flags = 1;
    move.kind = 1;
    move.duration = 2.0f;
    move.elapsed = 1.0f;
    // An offset, not a target: half of the two seconds gives half of 40, so the left edge goes
    // from 10 to 30 and is drawn at 29.5.
    move.values[0] = 40.0f;
    move.ease = 99; // damaged: eases linearly
    item.tracks.push_back(move);
    LogCapture log;
    DrawTitle();
    EXPECT_FLOAT_EQ(VerticesOf(app.device.draws.at(0))[0].x, 29.5f);
    EXPECT_TRUE(log.Contains("Title: track easing 99 out of range, eased linearly."));

    // A zero duration is how UpdateTitle marks a track that has run out. The item is back at its
    // own 10, drawn at 9.5.
    item.tracks[0].duration = 0.0f;
    app.device.draws.clear();
    DrawTitle();
    EXPECT_FLOAT_EQ(VerticesOf(app.device.draws.at(0))[0].x, 9.5f);
}

TEST_F(TitleDrawTest, NoPictureNoDraw)
{
    TitleItem& item = AddItem({0, 0, 10, 10});
    EXPECT_EQ(DrawTitleItem(item, 2, 255, 0.0), 0);
    EXPECT_TRUE(app.device.draws.empty());
}

} // namespace
