/*
 * Checks how fonts are created and shared, how text is measured, and what a font draws on a
 * headless device. Tests make fonts through D3D_CreateFont and mostly leave them to TearDown,
 * which empties the shared cache before GDI+ stops. Measuring tests compare GetTextExtent with
 * widths worked out from the font height. Drawing tests call BeginText before Draw, and those that
 * look at pixels then read the back buffer through Capture. Several also look straight into a
 * font's cells and glyph rectangles, since reuse of cells does not show in the picture.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DFont.h"
#include "engine/gfx/Gdiplus.h"
#include "tests/support/D3DApplicationFixture.h"
#include "tests/support/platform/GoldenImage.h"

namespace {

// The width stays 0 from the value-initialisation, so the font code picks it: 10 for a height of
// 20. Tests that compare exact colours or edges ask for NONANTIALIASED_QUALITY, because smoothed
// edges would blend into the background.
LOGFONTA GothicFont(LONG height, BYTE quality = ANTIALIASED_QUALITY)
{
    LOGFONTA font{};
    font.lfHeight = height;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = SHIFTJIS_CHARSET;
    font.lfQuality = quality;
    std::strcpy(font.lfFaceName, "ＭＳ ゴシック");
    return font;
}

// GDI+ started on top of the wrapper's headless device, and an empty font
// cache afterwards.
class D3DFontTest : public D3DApplicationFixture {
protected:
    void SetUp() override
    {
        D3DApplicationFixture::SetUp();
        // A fatal failure here makes gtest skip the test body, though TearDown still runs.
        ASSERT_TRUE(InitGdiplus());
    }

    void TearDown() override
    {
        // The fonts go while GDI+ and the device still exist. The count of 0 covers fonts a test
        // never released, so none of them is shared with the next test.
        ReleaseAllFonts();
        EXPECT_EQ(GetFontCount(), 0);
        // The failure test has already shut GDI+ down by the time it gets here, so this call can
        // be the second one in a row.
        ShutdownGdiplus();
        D3DApplicationFixture::TearDown();
    }

    // Blending as the toolkit draws text, on black.
    void BeginText()
    {
        IDirect3DDevice9* device = Device();
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        // Over black, this blend leaves colour times alpha: white with alpha 0x80 ends up as 0x80
        // in each channel, which the colour test relies on.
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        // Point sampling takes one texel per pixel, so a glyph picks up nothing from its
        // neighbours in the texture.
        device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    }

    // The top-left corner of the back buffer, where the tests draw.
    platform::RgbaImage Capture(int width = 160, int height = 48)
    {
        const platform::RgbaImage whole = CaptureBackBuffer();
        platform::RgbaImage corner;
        corner.width = width;
        corner.height = height;
        for (int y = 0; y < height; ++y) {
            // Rows of the source are whole.width * 4 bytes apart, four bytes per pixel. The rows
            // are copied by plain offsets, so the requested size must fit inside the back buffer.
            const auto row = whole.pixels.begin() + static_cast<ptrdiff_t>(y) * whole.width * 4;
            corner.pixels.insert(corner.pixels.end(), row, row + width * 4);
        }
        return corner;
    }

    // The brightest red, green and blue in a column range, as 0xRRGGBB.
    static DWORD Brightest(const platform::RgbaImage& image, int left, int right)
    {
        // Each channel has its own maximum, so the result may join values from different pixels.
        // The column `right` is not included.
        DWORD best[3] = {0, 0, 0};
        for (int y = 0; y < image.height; ++y) {
            for (int x = left; x < right; ++x) {
                const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
                for (int c = 0; c < 3; ++c)
                    best[c] = std::max<DWORD>(best[c], p[c]);
            }
        }
        return (best[0] << 16) | (best[1] << 8) | best[2];
    }
};

// Sharing is seen by pointer: two requests with the same description and atlas size give one
// object with two references and a single cache entry.
TEST_F(D3DFontTest, TheSameDescriptionSharesOneFont)
{
    const LOGFONTA font = GothicFont(20);
    D3DFont* first = nullptr;
    D3DFont* second = nullptr;
    ASSERT_EQ(D3D_CreateFont(&first, &font, 256, 0), S_OK);
    ASSERT_EQ(D3D_CreateFont(&second, &font, 256, 0), S_OK);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->m_refCount, 2);
    EXPECT_EQ(GetFontCount(), 1);
    EXPECT_EQ(first->m_font.lfWidth, 10) << "a width of 0 becomes half the height";

    // Another height, or an atlas of another size, is another font.
    D3DFont* taller = nullptr;
    const LOGFONTA tallFont = GothicFont(24);
    ASSERT_EQ(D3D_CreateFont(&taller, &tallFont, 256, 0), S_OK);
    D3DFont* otherSize = nullptr;
    ASSERT_EQ(D3D_CreateFont(&otherSize, &font, 512, 0), S_OK);
    EXPECT_NE(taller, first);
    EXPECT_NE(otherSize, first);
    EXPECT_EQ(GetFontCount(), 3);

    // Release returns the references left. At 1 the shared font stays in the cache; at 0 it
    // leaves, taking the count from 3 to 2. The other two fonts are left to TearDown.
    EXPECT_EQ(second->Release(), 1);
    EXPECT_EQ(GetFontCount(), 3);
    EXPECT_EQ(first->Release(), 0);
    EXPECT_EQ(GetFontCount(), 2);
}

TEST_F(D3DFontTest, ExtentIsTheWidestLineTimesTheLineCount)
{
    const LOGFONTA font = GothicFont(20);
    D3DFont* d3dFont = nullptr;
    ASSERT_EQ(D3D_CreateFont(&d3dFont, &font, 256, 0), S_OK);
    // In the second case "\r\n" is one break, so there are three lines: the widest has three kanji
    // of 20, giving 60, and 3 * 20 gives the height of 60. Empty text still counts as one line.
    struct Case {
        const char* text;
        LONG width;
        LONG height;
    } cases[] = {
        {"abc", 30, 20},
        {"ab\r\nあいう\nc", 60, 60},
        {"[ff0000]ab[]c", 30, 20}, // codes take no room
        {"\\[x\\]", 30, 20},       // escaped brackets do
        {"ｱｲ", 20, 20},            // half-width katakana through the cells
        {"", 0, 20},
    };
    for (const Case& c : cases) {
        const SIZE extent = d3dFont->GetTextExtent(c.text);
        EXPECT_EQ(extent.cx, c.width) << c.text;
        EXPECT_EQ(extent.cy, c.height) << c.text;
    }
}

TEST_F(D3DFontTest, AShiftJisFontSetsSingleBytesInHalfACellWhateverTheirGlyphWidth)
{
    // A proportional face, where "i" is far narrower than "W".
    LOGFONTA font = GothicFont(20);
    std::strcpy(font.lfFaceName, "ＭＳ Ｐゴシック");
    D3DFont* shiftJis = nullptr;
    ASSERT_EQ(D3D_CreateFont(&shiftJis, &font, 256, 0), S_OK);
    // The rectangles are indexed from the space character. These references stay valid to the end
    // of the test because this font is not released before TearDown.
    const RECT& i = shiftJis->m_glyphRects['i' - ' '];
    const RECT& w = shiftJis->m_glyphRects['W' - ' '];
    // If the two glyphs were equally wide, the comparisons below could not tell half-cell setting
    // from proportional setting.
    ASSERT_LT(i.right - i.left, w.right - w.left);
    EXPECT_EQ(shiftJis->GetTextExtent("iW").cx, 2 * ((shiftJis->m_cellWidth + 1) / 2));

    // Without Shift-JIS each glyph keeps its own width.
    font.lfCharSet = ANSI_CHARSET;
    D3DFont* ansi = nullptr;
    ASSERT_EQ(D3D_CreateFont(&ansi, &font, 256, 0), S_OK);
    // The rectangles of the first font serve here as well, as both fonts use the same face, height
    // and atlas size.
    EXPECT_EQ(ansi->GetTextExtent("iW").cx, (i.right - i.left) + (w.right - w.left));
}

TEST_F(D3DFontTest, MoreKanjiThanCellsReuseTheOldestCell)
{
    const LOGFONTA font = GothicFont(20);
    D3DFont* d3dFont = nullptr;
    // 64 / 20: a grid of 3 x 3 cells.
    ASSERT_EQ(D3D_CreateFont(&d3dFont, &font, 64, 0), S_OK);
    // 64 / 20 leaves three whole cells in each direction and an unused strip of 4 pixels.
    ASSERT_EQ(d3dFont->m_cellCount, 9);
    const char* kanji[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十", "百"};
    // Packs the two bytes as the cells store them, lead byte high. The BYTE casts matter: a plain
    // char may be signed, and its sign bits would spill into the upper bytes.
    auto code = [](const char* c) {
        return (static_cast<DWORD>(static_cast<BYTE>(c[0])) << 8) | static_cast<BYTE>(c[1]);
    };
    BeginText();
    for (const char* k : kanji)
        ASSERT_EQ(d3dFont->Draw(0, 0, k, nullptr, TRUE), S_OK);
    // The tenth and eleventh took the cells of the first and second.
    EXPECT_EQ(d3dFont->m_cells[0].code, code("十"));
    EXPECT_EQ(d3dFont->m_cells[1].code, code("百"));
    EXPECT_EQ(d3dFont->m_cells[2].code, code("三"));
    // Cells are numbered along the row, so the second one starts one cell width, 20 pixels, from
    // the left.
    EXPECT_EQ(d3dFont->m_cells[1].rect.left, 20);
    EXPECT_EQ(d3dFont->m_cells[1].age, D3DFont::kFreshCellAge);
    // Drawing one still held renders nothing: the oldest stays next in line.
    ASSERT_EQ(d3dFont->Draw(0, 0, "三", nullptr, TRUE), S_OK);
    // After 百 the oldest cell is number 2, holding 三. Drawing 三 again did not renew its age, so 千
    // replaces it: what counts is when a character was rendered, not when it was last used.
    ASSERT_EQ(d3dFont->Draw(0, 0, "千", nullptr, TRUE), S_OK);
    EXPECT_EQ(d3dFont->m_cells[2].code, code("千"));
}

TEST_F(D3DFontTest, ColourCodesTintTheTextWithTheDefaultAlpha)
{
    const LOGFONTA font = GothicFont(20, NONANTIALIASED_QUALITY);
    D3DFont* d3dFont = nullptr;
    ASSERT_EQ(D3D_CreateFont(&d3dFont, &font, 256, 0), S_OK);
    d3dFont->m_defaultColor = 0x80FFFFFF;
    BeginText();
    // Columns of 10 pixels from x = 0: "W", red "W", "W" again, "[" escaped, red kanji.
    ASSERT_EQ(d3dFont->Draw(0, 0, "W[ff0000]W[]W\\[[ff0000]漢", nullptr, TRUE), S_OK);
    const platform::RgbaImage image = Capture();
    // The maximum is taken because a glyph covers just part of its column; one fully covered pixel
    // is enough to show the blended colour.
    EXPECT_EQ(Brightest(image, 0, 10), 0x808080u) << "the default colour, half covering";
    EXPECT_EQ(Brightest(image, 10, 20), 0x800000u) << "red with the default colour's alpha";
    EXPECT_EQ(Brightest(image, 20, 30), 0x808080u) << "\"[]\" goes back to the default";
    EXPECT_EQ(Brightest(image, 30, 40), 0x808080u) << "an escaped bracket is drawn";
    EXPECT_EQ(Brightest(image, 40, 60), 0x800000u);
    // Had the codes or the backslash taken room, something would show beyond 60, the sum of four
    // single bytes of 10 and a kanji of 20.
    EXPECT_EQ(Brightest(image, 60, image.width), 0u);
    EXPECT_TRUE(MatchesGolden(image, "font_colour_codes"));
}

TEST_F(D3DFontTest, AnAntialiasedLineWithColourCodesAndBreaks)
{
    const LOGFONTA font = GothicFont(20);
    D3DFont* d3dFont = nullptr;
    ASSERT_EQ(D3D_CreateFont(&d3dFont, &font, 256, 0), S_OK);
    BeginText();
    // Two lines of 20 starting at y = 2 end at 42, inside the 48 rows captured. Smoothed edges
    // have no single expected colour, so a golden image is compared instead.
    ASSERT_EQ(d3dFont->Draw(4, 2, "[ff4040]赤い[]文字と\\[[40ff40]Green[]]\r\n[8080ff]青[]: 20px", nullptr, TRUE),
              S_OK);
    EXPECT_TRUE(MatchesGolden(Capture(220, 48), "font_antialiased_line"));
}

TEST_F(D3DFontTest, GlyphsAreClippedToTheRectangle)
{
    const LOGFONTA font = GothicFont(20, NONANTIALIASED_QUALITY);
    D3DFont* d3dFont = nullptr;
    ASSERT_EQ(D3D_CreateFont(&d3dFont, &font, 256, 0), S_OK);
    BeginText();
    // The first kanji loses its bottom, the second its right part as well.
    const RECT clip{0, 0, 25, 12};
    // The second kanji starts at x = 20, so 5 of its columns remain before the clip ends at 25.
    // Both keep rows 0 to 11.
    ASSERT_EQ(d3dFont->Draw(0, 0, "漢字", &clip, TRUE), S_OK);
    // A start outside the clip draws nothing at all, not even what would reach into it.
    ASSERT_EQ(d3dFont->Draw(-10, 0, "漢字", &clip, TRUE), S_OK);
    const platform::RgbaImage image = Capture();
    int inside = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.pixels[(static_cast<size_t>(y) * image.width + x) * 4] == 0)
                continue;
            EXPECT_TRUE(x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom) << x << "," << y;
            ++inside;
        }
    }
    // Without this, a Draw that put nothing on the screen would pass the loop above.
    EXPECT_GT(inside, 20);
}

TEST_F(D3DFontTest, WithoutAnAtlasSingleBytesGoThroughTheCells)
{
    const LOGFONTA font = GothicFont(20);
    D3DFont* d3dFont = nullptr;
    ASSERT_EQ(D3D_CreateFont(&d3dFont, &font, 256, D3DFont::kNoGlyphTexture), S_OK);
    EXPECT_EQ(d3dFont->m_glyphTexture, nullptr);
    EXPECT_EQ(d3dFont->m_glyphRects['A' - ' '].right, 10) << "only the size is kept";
    // With a cell width of 20, (20 + 1) / 2 is 10 for each single byte, and the kanji takes a full
    // cell.
    EXPECT_EQ(d3dFont->GetTextExtent("Ab漢").cx, 10 + 10 + 20) << "(cell width + 1) / 2 each";
    BeginText();
    ASSERT_EQ(d3dFont->Draw(0, 0, "A", nullptr, TRUE), S_OK);
    // A single byte is stored as its plain value, with nothing in the place of a lead byte.
    EXPECT_EQ(d3dFont->m_cells[0].code, static_cast<DWORD>('A'));
    EXPECT_NE(Brightest(Capture(), 0, 10), 0u);
}

TEST_F(D3DFontTest, AnAnsiFontWithAnAtlasHasNoCellsAndSkipsDoubleByteCharacters)
{
    LOGFONTA font = GothicFont(20);
    font.lfCharSet = ANSI_CHARSET;
    D3DFont* d3dFont = nullptr;
    ASSERT_EQ(D3D_CreateFont(&d3dFont, &font, 256, 0), S_OK);
    EXPECT_NE(d3dFont->m_glyphTexture, nullptr);
    EXPECT_EQ(d3dFont->m_cellTexture, nullptr);
    // The 20 comes from "a" and "b" at 10 each. The kanji and the half-width katakana add no
    // width, and Draw below still succeeds with them in the text.
    EXPECT_EQ(d3dFont->GetTextExtent("a漢ｱb").cx, 20);
    BeginText();
    EXPECT_EQ(d3dFont->Draw(0, 0, "a漢ｱb", nullptr, TRUE), S_OK);
}

TEST_F(D3DFontTest, FailuresAreLoggedAndLeaveNoFontBehind)
{
    LOGFONTA font = GothicFont(20);
    // Starts as a non-null value so that the null below proves the failing call wrote to it.
    D3DFont* d3dFont = reinterpret_cast<D3DFont*>(1);
    // Cells taller than the cell texture.
    EXPECT_TRUE(FAILED(D3D_CreateFont(&d3dFont, &font, 16, 0)));
    EXPECT_EQ(d3dFont, nullptr);
    font.lfHeight = 100000;
    EXPECT_TRUE(FAILED(D3D_CreateFont(&d3dFont, &font, 256, 0)));
    EXPECT_TRUE(LogHas("D3DFont::Create: Font Family Not Found")) << ReadLog();
    // This failure comes last because the cases before it need GDI+ running to reach their own
    // errors.
    ShutdownGdiplus();
    font.lfHeight = 20;
    EXPECT_TRUE(FAILED(D3D_CreateFont(&d3dFont, &font, 256, 0)));
    EXPECT_TRUE(LogHas("D3DFont::Create: Gdiplus Not Initialized")) << ReadLog();
    EXPECT_EQ(GetFontCount(), 0);
}

} // namespace
