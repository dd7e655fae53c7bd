/*
 * Checks that Japanese text is measured and drawn to exact pixels, through the byte-based GDI
 * calls and through GDI+. MakeFont and GdiExtent convert UTF-8 to CP932 for GDI, while Wide makes
 * UTF-16 for GDI+, so both sides can be given the same text. Most expected numbers follow from the
 * monospaced gothic at height 20, where a half-width character is 10 pixels wide and a full-width
 * one 20. Tests that need GDI+ running use the GdiplusSession fixture, which starts and shuts it
 * down around each test. The IPA gothic fonts must be installed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/gdiplus/FontResolver.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/os/TextEncoding.h"
#include "platform/win32/Gdi.h"

namespace {

// The monospaced face, whose widths can be worked out by hand; the proportional one below is only
// compared with other measurements.
const std::string kGothic = "ＭＳ ゴシック";
const std::string kProportionalGothic = "ＭＳ Ｐゴシック";

LOGFONTA MakeFont(const std::string& faceUtf8, LONG height, LONG weight = FW_NORMAL)
{
    LOGFONTA font{};
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfCharSet = SHIFTJIS_CHARSET;
    const std::string face = platform::Utf8ToCp932(faceUtf8);
    // The structure was zeroed, so copying at most LF_FACESIZE - 1 bytes always leaves a
    // terminator.
    std::strncpy(font.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    return font;
}

// Measures CP932 text the way the window toolkit does.
SIZE GdiExtent(const LOGFONTA& font, const std::string& utf8)
{
    const std::string text = platform::Utf8ToCp932(utf8);
    HFONT handle = CreateFontIndirectA(&font);
    EXPECT_NE(handle, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    SetMapMode(dc, MM_TEXT);
    HGDIOBJ previous = SelectObject(dc, handle);
    // Starts at -1 so that a size left unwritten cannot pass for the true width 0 of an empty
    // text.
    SIZE size{-1, -1};
    // The length is in CP932 bytes, so a kanji counts as two.
    EXPECT_TRUE(GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size));
    // GDI objects should not be deleted while selected, so the old font goes back before the
    // handles are freed.
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(handle);
    return size;
}

// Holds for characters up to U+FFFF; anything higher would need a surrogate pair and be cut by the
// cast.
std::u16string Wide(const std::string& utf8)
{
    std::u16string wide;
    for (char32_t c : platform::Utf8ToCodePoints(utf8))
        wide += static_cast<char16_t>(c);
    return wide;
}

class GdiplusSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(Gdiplus::GdiplusStartup(&m_token, &input, nullptr), Gdiplus::Ok);
    }
    void TearDown() override { Gdiplus::GdiplusShutdown(m_token); }

    // Filled by GdiplusStartup and needed again to shut down the same session.
    ULONG_PTR m_token = 0;
};

TEST(FontResolver, JapaneseSystemGothicsResolveToTheIpaGothics)
{
    struct Case {
        std::string face;
        std::string file;
    } cases[] = {{kGothic, "ipag.ttf"}, {kProportionalGothic, "ipagp.ttf"}, {"IPAGothic", "ipag.ttf"}};
    for (const Case& c : cases) {
        const platform::FontFile file = platform::ResolveFontFile(c.face, false, false);
        ASSERT_FALSE(file.path.empty()) << c.face;
        // The canonical path follows symbolic links, so the name compared is that of the real font
        // file.
        EXPECT_EQ(std::filesystem::canonical(file.path).filename(), c.file) << c.face;
    }
    // Any other name finds fontconfig's nearest face rather than nothing.
    EXPECT_FALSE(platform::ResolveFontFile("No Such Face", false, false).path.empty());
}

TEST(GdiText, ExtentIsTheSumOfAdvancesAndTheCellHeight)
{
    // The monospaced gothic: half-width characters are half the em wide.
    const LOGFONTA gothic = MakeFont(kGothic, 20);
    // Widths add up per character: "aア漢" is 10 + 20 + 20 = 50, and the two half-width katakana are
    // 10 each.
    struct Case {
        std::string text;
        LONG width;
    } cases[] = {{"", 0}, {"ABC", 30}, {"あいう", 60}, {"aア漢", 50}, {"ｱｲ", 20}};
    for (const Case& c : cases) {
        const SIZE size = GdiExtent(gothic, c.text);
        EXPECT_EQ(size.cx, c.width) << c.text;
        EXPECT_EQ(size.cy, 20) << c.text;
    }
    // Negative heights size the em; the IPA gothic's em is its cell.
    EXPECT_EQ(GdiExtent(MakeFont(kGothic, -20), "ABC").cx, 30);
    // A width halves or doubles the characters.
    LOGFONTA narrow = gothic;
    // Four characters of 5 pixels make 20, where the font's natural width would give 40.
    narrow.lfWidth = 5;
    EXPECT_EQ(GdiExtent(narrow, "ABCD").cx, 20);
}

TEST(GdiText, BoldWidensEachCharacterByOnePixelAndProportionalFacesVary)
{
    // 10 + 10 + 20 = 40, plus one pixel for each of the three characters.
    EXPECT_EQ(GdiExtent(MakeFont(kGothic, 20, FW_BOLD), "AB漢").cx, 40 + 3);
    const LOGFONTA proportional = MakeFont(kProportionalGothic, 20);
    // In the monospaced face these two would be equally wide.
    EXPECT_LT(GdiExtent(proportional, "i").cx, GdiExtent(proportional, "W").cx);
}

TEST(GdiText, BadHandlesAndArgumentsFail)
{
    const LOGFONTA gothic = MakeFont(kGothic, 20);
    HDC dc = CreateCompatibleDC(nullptr);
    SIZE size{};
    EXPECT_FALSE(GetTextExtentPoint32A(dc, "A", 1, &size)) << "no font selected";
    EXPECT_EQ(SelectObject(dc, reinterpret_cast<HGDIOBJ>(dc)), nullptr) << "a context is not a font";
    HFONT font = CreateFontIndirectA(&gothic);
    SelectObject(dc, font);
    // A length of -1 is an error here, unlike in the GDI+ calls below, where it means up to the
    // terminator.
    EXPECT_FALSE(GetTextExtentPoint32A(dc, "A", -1, &size));
    EXPECT_FALSE(GetTextExtentPoint32A(dc, nullptr, 1, &size));
    // Deleting the selected font leaves the context measuring with it.
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_FALSE(DeleteObject(font));
    EXPECT_TRUE(GetTextExtentPoint32A(dc, "A", 1, &size));
    EXPECT_EQ(size.cx, 10);
    EXPECT_TRUE(DeleteDC(dc));
    // Deleted handles are refused: neither a second delete nor a measurement through the context
    // succeeds.
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_FALSE(GetTextExtentPoint32A(dc, "A", 1, &size));
    LOGFONTA huge = gothic;
    // A height this large is turned down when the font is created, not later when it is used.
    huge.lfHeight = 100000;
    EXPECT_EQ(CreateFontIndirectA(&huge), nullptr);
}

TEST_F(GdiplusSession, MeasurementAgreesWithGdi)
{
    for (LONG weight : {FW_NORMAL, FW_BOLD}) {
        const LOGFONTA font = MakeFont(kProportionalGothic, 18, weight);
        // Mixes Latin letters, kanji and half-width katakana, so different kinds of advance enter
        // one sum.
        const std::string text = "Hello, 世界 ｶﾅ!";
        Gdiplus::Font gdiplusFont(nullptr, &font);
        ASSERT_EQ(gdiplusFont.GetLastStatus(), Gdiplus::Ok);
        // A null window gives a graphics object for the screen; the caller owns it.
        std::unique_ptr<Gdiplus::Graphics> graphics(Gdiplus::Graphics::FromHWND(nullptr));
        Gdiplus::RectF box;
        const std::u16string wide = Wide(text);
        ASSERT_EQ(graphics->MeasureString(wide.c_str(), -1, &gdiplusFont, {}, nullptr, &box), Gdiplus::Ok);
        const SIZE size = GdiExtent(font, text);
        // Compared exactly: GDI+ returns floats, yet they must equal GDI's whole pixels.
        EXPECT_EQ(box.Width, size.cx) << weight;
        EXPECT_EQ(box.Height, size.cy) << weight;
        EXPECT_EQ(gdiplusFont.GetStyle(), weight == FW_BOLD ? Gdiplus::FontStyleBold : Gdiplus::FontStyleRegular);
    }
}

TEST_F(GdiplusSession, CharacterRangesGiveEachCharactersCellAndNothingForSpaces)
{
    const LOGFONTA font = MakeFont(kGothic, 20);
    Gdiplus::Font gdiplusFont(nullptr, &font);
    std::unique_ptr<Gdiplus::Graphics> graphics(Gdiplus::Graphics::FromHWND(nullptr));
    const std::u16string text = Wide("a 漢");
    // Pairs of start and length: the letter, the space and the kanji, one range each.
    const Gdiplus::CharacterRange ranges[] = {{0, 1}, {1, 1}, {2, 1}};
    struct Case {
        INT flags;
        Gdiplus::REAL spaceWidth;
    } cases[] = {{Gdiplus::StringFormatFlagsNoFontFallback, 0}, {Gdiplus::StringFormatFlagsMeasureTrailingSpaces, 10}};
    for (const Case& c : cases) {
        Gdiplus::StringFormat format(c.flags);
        ASSERT_EQ(format.SetMeasurableCharacterRanges(3, ranges), Gdiplus::Ok);
        Gdiplus::Region regions[3];
        // The layout box starts at (5, 7), so the returned cells are shifted by that much.
        ASSERT_EQ(graphics->MeasureCharacterRanges(text.c_str(), -1, &gdiplusFont, {5, 7, 100, 100}, &format, 3,
                                                   regions),
                  Gdiplus::Ok);
        Gdiplus::RectF bounds[3];
        for (int i = 0; i < 3; ++i)
            regions[i].GetBounds(&bounds[i], graphics.get());
        EXPECT_EQ(bounds[0].X, 5);
        EXPECT_EQ(bounds[0].Y, 7);
        EXPECT_EQ(bounds[0].Width, 10);
        EXPECT_EQ(bounds[0].Height, 20);
        // Without the trailing-spaces flag the space's region is empty; with it the space is a
        // normal half-width cell.
        EXPECT_EQ(bounds[1].Width, c.spaceWidth);
        // 5 + 10 + 10: the space moves the kanji along even when its own region is empty.
        EXPECT_EQ(bounds[2].X, 25);
        EXPECT_EQ(bounds[2].Width, 20);
        // A range past the text or a count that does not match is refused.
        const Gdiplus::CharacterRange outside{2, 5};
        format.SetMeasurableCharacterRanges(1, &outside);
        EXPECT_EQ(graphics->MeasureCharacterRanges(text.c_str(), -1, &gdiplusFont, {}, &format, 1, regions),
                  Gdiplus::InvalidParameter);
        EXPECT_EQ(graphics->MeasureCharacterRanges(text.c_str(), -1, &gdiplusFont, {}, &format, 2, regions),
                  Gdiplus::InvalidParameter);
    }
}

// Draws "漢W" in white on black and returns the bitmap.
std::unique_ptr<Gdiplus::Bitmap> DrawSample(const LOGFONTA& font, Gdiplus::TextRenderingHint hint)
{
    // Wide enough for the text's 30 pixels from x = 2. The bitmap is not cleared, as the tests
    // count on new pixels being 0.
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(48, 24, Gdiplus::PixelFormat16bppRGB555);
    Gdiplus::Graphics graphics(bitmap.get());
    Gdiplus::Font gdiplusFont(nullptr, &font);
    graphics.SetTextRenderingHint(hint);
    Gdiplus::SolidBrush white{Gdiplus::Color(Gdiplus::Color::White)};
    const std::u16string text = Wide("漢W");
    EXPECT_EQ(graphics.DrawString(text.c_str(), -1, &gdiplusFont, {2, 2}, nullptr, &white), Gdiplus::Ok);
    return bitmap;
}

TEST_F(GdiplusSession, DrawnGlyphsStayInTheirBoxWithTheHintsLevels)
{
    const LOGFONTA font = MakeFont(kGothic, 20);
    for (auto hint : {Gdiplus::TextRenderingHintAntiAlias, Gdiplus::TextRenderingHintSingleBitPerPixelGridFit}) {
        std::unique_ptr<Gdiplus::Bitmap> bitmap = DrawSample(font, hint);
        int inked = 0;
        int partial = 0;
        for (UINT y = 0; y < bitmap->GetHeight(); ++y) {
            for (UINT x = 0; x < bitmap->GetWidth(); ++x) {
                const WORD pixel = bitmap->Row(y)[x];
                if (pixel == 0)
                    continue;
                ++inked;
                // The layout box: (2, 2) to (2 + 20 + 10, 2 + 20).
                EXPECT_TRUE(x >= 2 && x < 32 && y >= 2 && y < 22) << x << "," << y;
                // Blue is in the low five bits and red in bits 10 to 14; equal values mean no
                // colour fringe.
                EXPECT_EQ(pixel & 0x1F, (pixel >> 10) & 0x1F) << "white stays grey";
                // Counts pixels between black and full white, whose channel value is 0x1F.
                partial += (pixel & 0x1F) != 0x1F;
            }
        }
        // Guards against an empty picture, which would pass all the checks inside the loop.
        EXPECT_GT(inked, 40);
        if (hint == Gdiplus::TextRenderingHintAntiAlias)
            EXPECT_GT(partial, 0);
        else
            EXPECT_EQ(partial, 0) << "one bit per pixel draws only full pixels";
    }
}

TEST_F(GdiplusSession, UnderlineAndStrikeoutRunUnderAndThroughTheWholeLine)
{
    LOGFONTA font = MakeFont(kGothic, 20);
    // Gives the largest number of inked pixels found in a single row; toRow itself is not
    // included.
    const auto inkedColumnsOfRows = [](Gdiplus::Bitmap& bitmap, int fromRow, int toRow) {
        int best = 0;
        for (int y = fromRow; y < toRow; ++y) {
            int inked = 0;
            for (UINT x = 0; x < bitmap.GetWidth(); ++x)
                inked += bitmap.Row(y)[x] != 0;
            best = std::max(best, inked);
        }
        return best;
    };
    font.lfUnderline = 1;
    std::unique_ptr<Gdiplus::Bitmap> underlined = DrawSample(font, Gdiplus::TextRenderingHintAntiAlias);
    // The cell runs from row 2 to row 21; the baseline is at row 20.
    EXPECT_EQ(inkedColumnsOfRows(*underlined, 20, 22), 30) << "a full row under the baseline, inside the cell";
    // Switched off so that the second picture shows the strikeout alone.
    font.lfUnderline = 0;
    font.lfStrikeOut = 1;
    std::unique_ptr<Gdiplus::Bitmap> struck = DrawSample(font, Gdiplus::TextRenderingHintAntiAlias);
    EXPECT_EQ(inkedColumnsOfRows(*struck, 6, 17), 30) << "a full row through the middle";
}

TEST(Gdiplus, StatusesForMisuse)
{
    const LOGFONTA font = MakeFont(kGothic, 20);
    // This is a plain TEST without the session fixture, so GDI+ has not been started when the font
    // is made.
    Gdiplus::Font early(nullptr, &font);
    EXPECT_EQ(early.GetLastStatus(), Gdiplus::GdiplusNotInitialized);
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    input.GdiplusVersion = 2;
    // The refused start leaves GDI+ stopped, so no shutdown follows.
    EXPECT_EQ(Gdiplus::GdiplusStartup(&token, &input, nullptr), Gdiplus::UnsupportedGdiplusVersion);
    EXPECT_EQ(Gdiplus::Bitmap(16, 16, 0x26200A).GetLastStatus(), Gdiplus::InvalidParameter);
    EXPECT_EQ(Gdiplus::Bitmap(0, 16, Gdiplus::PixelFormat16bppRGB555).GetLastStatus(), Gdiplus::InvalidParameter);
    // At 2 bytes a pixel this would take 2^41 bytes.
    EXPECT_EQ(Gdiplus::Bitmap(1 << 20, 1 << 20, Gdiplus::PixelFormat16bppRGB555).GetLastStatus(),
              Gdiplus::OutOfMemory);
    Gdiplus::Bitmap bitmap(8, 8, Gdiplus::PixelFormat16bppRGB555);
    Gdiplus::BitmapData data;
    // Reaches to 4 + 8 = 12 in a bitmap only 8 pixels wide and high.
    const Gdiplus::Rect outside{4, 4, 8, 8};
    EXPECT_EQ(bitmap.LockBits(&outside, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat16bppRGB555, &data),
              Gdiplus::InvalidParameter);
    // A null rectangle locks the whole bitmap.
    ASSERT_EQ(bitmap.LockBits(nullptr, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat16bppRGB555, &data),
              Gdiplus::Ok);
    // 8 pixels of 2 bytes, already a multiple of four, so the row needs no padding.
    EXPECT_EQ(data.Stride, 16);
}

} // namespace
