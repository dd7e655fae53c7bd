/*
 * Provides a small part of GDI+ for text: startup, fonts, RGB555 bitmaps, measuring and drawing.
 * UTF-16 text becomes code points, FontFace measures or rasterises them, and drawing sends its
 * coverage through Rgb555Target into the bitmap's pixels. Constructors report failure through a
 * status, which later calls such as LockBits and DrawString check. GdiplusStartup must come before
 * the first Font is made.
 */
#include "platform/gdiplus/GdiPlus.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

#include "platform/gdiplus/FontFace.h"

namespace Gdiplus {
namespace {

// Bitmaps larger than this are refused rather than allocated.
constexpr INT kMaxBitmapSide = 16384;

std::atomic<int> g_startCount{0};
// Starts at 1 because GdiplusShutdown takes 0 as no token.
std::atomic<ULONG_PTR> g_nextToken{1};

// UTF-16 to code points; length -1 means up to the NUL. A lone surrogate
// becomes U+FFFD.
std::u32string CodePoints(const WCHAR* text, INT length)
{
    std::u32string out;
    if (text == nullptr)
        return out;
    if (length < 0) {
        length = 0;
        while (text[length] != 0)
            ++length;
    }
    out.reserve(length);
    for (INT i = 0; i < length; ++i) {
        const char32_t unit = text[i];
        // The second half is looked at only inside the length, so a pair cut off by the length
        // ends in U+FFFD.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            out += 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (unit >= 0xD800 && unit < 0xE000) {
            out += 0xFFFD;
        } else {
            out += unit;
        }
    }
    return out;
}

// Keeps the top five bits of each colour and drops alpha: 0xFFFF8000 becomes red 31, green 16,
// blue 0, or 0x7E00.
WORD ToRgb555(ARGB color)
{
    return static_cast<WORD>((((color >> 19) & 0x1F) << 10) | (((color >> 11) & 0x1F) << 5) | ((color >> 3) & 0x1F));
}

// Blends the brush colour into RGB555 pixels by coverage and brush alpha.
class Rgb555Target : public platform::CoverageTarget {
public:
    Rgb555Target(Bitmap& bitmap, ARGB color) : m_bitmap(bitmap), m_color(color) {}
    int Width() const override { return static_cast<int>(m_bitmap.GetWidth()); }
    int Height() const override { return static_cast<int>(m_bitmap.GetHeight()); }
    // Doesn't check the position; DrawLine and FillRows clip to Width and Height before they call
    // it.
    void Blend(int x, int y, int coverage) override
    {
        // Coverage 128 with brush alpha 128 gives 128 * 128 / 255 = 64.
        const int alpha = coverage * static_cast<int>(m_color >> 24) / 255;
        WORD& pixel = m_bitmap.Row(y)[x];
        const WORD source = ToRgb555(m_color);
        WORD blended = 0;
        for (int shift = 0; shift <= 10; shift += 5) {
            const int d = (pixel >> shift) & 0x1F;
            const int s = (source >> shift) & 0x1F;
            // Adding 127 rounds to the nearest level: from 0 towards 31 at alpha 64 is (1984 +
            // 127) / 255 = 8, where plain division gives 7. Alpha 0 keeps the old level and 255
            // gives exactly the new one.
            blended |= static_cast<WORD>(((d * (255 - alpha) + s * alpha + 127) / 255) << shift);
        }
        pixel = blended;
    }

private:
    Bitmap& m_bitmap;
    ARGB m_color;
};

// 0x3000 is the full-width space of Japanese text.
bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

} // namespace

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, void* output)
{
    if (token == nullptr || input == nullptr)
        return InvalidParameter;
    if (input->GdiplusVersion != 1)
        return UnsupportedGdiplusVersion;
    *token = g_nextToken++;
    ++g_startCount;
    return Ok;
}

void GdiplusShutdown(ULONG_PTR token)
{
    if (token != 0 && g_startCount > 0)
        --g_startCount;
}

// The device context is ignored, since LOGFONTA heights are already taken as pixels. After a
// failure the face is null, and measuring or drawing with the font answers InvalidParameter.
Font::Font(HDC, const LOGFONTA* font)
{
    if (g_startCount == 0) {
        m_status = GdiplusNotInitialized;
        return;
    }
    if (font == nullptr) {
        m_status = InvalidParameter;
        return;
    }
    m_face = platform::FontFace::Open(*font);
    if (m_face == nullptr)
        m_status = FontFamilyNotFound;
}

Font::~Font() = default;

INT Font::GetStyle() const
{
    if (m_face == nullptr)
        return FontStyleRegular;
    return (m_face->IsBold() ? FontStyleBold : 0) | (m_face->IsItalic() ? FontStyleItalic : 0) |
           (m_face->IsUnderlined() ? FontStyleUnderline : 0) | (m_face->IsStruckOut() ? FontStyleStrikeout : 0);
}

Status StringFormat::SetMeasurableCharacterRanges(INT count, const CharacterRange* ranges)
{
    if (count < 0 || (count > 0 && ranges == nullptr))
        return InvalidParameter;
    // A count of 0, even with a null pointer, clears the ranges.
    m_ranges.assign(ranges, ranges + count);
    return Ok;
}

Status Region::GetBounds(RectF* rect, const Graphics*) const
{
    if (rect == nullptr)
        return InvalidParameter;
    *rect = m_bounds;
    return Ok;
}

Bitmap::Bitmap(INT width, INT height, PixelFormat format)
{
    if (format != PixelFormat16bppRGB555 || width <= 0 || height <= 0) {
        m_status = InvalidParameter;
        return;
    }
    // Bounds the pixel store at 16384 * 16384 * 2 bytes, or 512 MiB.
    if (width > kMaxBitmapSide || height > kMaxBitmapSide) {
        m_status = OutOfMemory;
        return;
    }
    m_width = static_cast<UINT>(width);
    m_height = static_cast<UINT>(height);
    m_pixels.assign(static_cast<size_t>(m_width) * m_height, 0);
}

// Hands out a pointer straight into the bitmap's own pixels, with no copy. Writes take effect at
// once, so UnlockBits has nothing to write back.
Status Bitmap::LockBits(const Rect* rect, UINT, PixelFormat format, BitmapData* data)
{
    if (m_status != Ok)
        return WrongState;
    const Rect whole{0, 0, static_cast<INT>(m_width), static_cast<INT>(m_height)};
    const Rect area = rect != nullptr ? *rect : whole;
    if (data == nullptr || format != PixelFormat16bppRGB555 || area.X < 0 || area.Y < 0 || area.Width <= 0 ||
        area.Height <= 0 || area.X + area.Width > whole.Width || area.Y + area.Height > whole.Height)
        return InvalidParameter;
    data->Width = static_cast<UINT>(area.Width);
    data->Height = static_cast<UINT>(area.Height);
    // The stride is that of the full bitmap even for a smaller area, and rows aren't padded: a
    // width of 101 gives 202 bytes.
    data->Stride = static_cast<INT>(m_width * sizeof(WORD));
    data->PixelFormat = format;
    // Row yields WORDs, so adding X steps in pixels, not bytes.
    data->Scan0 = Row(static_cast<UINT>(area.Y)) + area.X;
    return Ok;
}

Status Bitmap::UnlockBits(BitmapData* data) { return data == nullptr ? InvalidParameter : Ok; }

// The window isn't used, and the caller owns the returned object.
Graphics* Graphics::FromHWND(HWND) { return new Graphics; }

// The cast gives null for a null image or one that isn't a Bitmap, so both end as
// InvalidParameter, as does a bitmap that failed to construct.
Graphics::Graphics(Image* image) : m_target(dynamic_cast<Bitmap*>(image))
{
    if (m_target == nullptr || m_target->GetLastStatus() != Ok)
        m_status = InvalidParameter;
}

Status Graphics::SetTextRenderingHint(TextRenderingHint hint)
{
    if (hint < TextRenderingHintSystemDefault || hint > TextRenderingHintClearTypeGridFit)
        return InvalidParameter;
    m_hint = hint;
    return Ok;
}

// Measures the text as one line, trailing spaces included; the origin is only copied into the box.
Status Graphics::MeasureString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                               const StringFormat*, RectF* box) const
{
    if (text == nullptr || font == nullptr || box == nullptr || font->Face() == nullptr)
        return InvalidParameter;
    const platform::FontFace& face = *font->Face();
    *box = RectF{origin.X, origin.Y, static_cast<REAL>(face.MeasureLine(CodePoints(text, length))),
                 static_cast<REAL>(face.LineHeight())};
    return Ok;
}

Status Graphics::MeasureCharacterRanges(const WCHAR* text, INT length, const Font* font, const RectF& layout,
                                        const StringFormat* format, INT regionCount, Region* regions) const
{
    if (text == nullptr || font == nullptr || format == nullptr || regions == nullptr || font->Face() == nullptr)
        return InvalidParameter;
    const std::vector<CharacterRange>& ranges = format->MeasurableCharacterRanges();
    if (regionCount != static_cast<INT>(ranges.size()))
        return InvalidParameter;
    const platform::FontFace& face = *font->Face();
    const bool measureSpaces = (format->GetFormatFlags() & StringFormatFlagsMeasureTrailingSpaces) != 0;
    INT units = length;
    if (units < 0) {
        units = 0;
        while (text[units] != 0)
            ++units;
    }
    for (INT i = 0; i < regionCount; ++i) {
        const CharacterRange& range = ranges[i];
        // Comparing with units - First avoids the overflow that First + Length could cause. Ranges
        // are checked one at a time, so the regions before a bad one are already filled in.
        if (range.First < 0 || range.Length < 0 || range.First > units || range.Length > units - range.First)
            return InvalidParameter;
        // The text before the range gives its left edge. With advances of 8, a layout at X = 10
        // and a range of 3 units from unit 2, the bounds start at 26 and are 24 wide. Ranges count
        // UTF-16 units, so one that splits a surrogate pair measures U+FFFD on each side.
        const std::u32string before = CodePoints(text, range.First);
        const std::u32string inside = CodePoints(text + range.First, range.Length);
        const bool blank = std::all_of(inside.begin(), inside.end(), IsSpace);
        // The empty test stands apart because all_of is true for no characters: with the spaces
        // flag set, an empty range would otherwise get a full line height.
        if (inside.empty() || (blank && !measureSpaces)) {
            regions[i].m_bounds = RectF{};
            continue;
        }
        regions[i].m_bounds = RectF{layout.X + face.MeasureLine(before), layout.Y,
                                    static_cast<REAL>(face.MeasureLine(inside)), static_cast<REAL>(face.LineHeight())};
    }
    return Ok;
}

Status Graphics::DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                            const StringFormat*, const SolidBrush* brush)
{
    if (m_status != Ok)
        return m_status;
    // Reached by a Graphics with no bitmap behind it, which can measure but not draw.
    if (m_target == nullptr)
        return NotImplemented;
    if (text == nullptr || font == nullptr || brush == nullptr || font->Face() == nullptr)
        return InvalidParameter;
    // Every other hint, the system default and ClearType included, draws with grey levels.
    const bool antialias =
        m_hint != TextRenderingHintSingleBitPerPixelGridFit && m_hint != TextRenderingHintSingleBitPerPixel;
    Rgb555Target target(*m_target, brush->GetColor().GetValue());
    // Floor and not a plain cast, which would round towards zero: -0.5 must become -1, so that
    // positions left of or above the origin shift the same way as the others.
    font->Face()->DrawLine(CodePoints(text, length), static_cast<int>(std::floor(origin.X)),
                           static_cast<int>(std::floor(origin.Y)), antialias, target);
    return Ok;
}

} // namespace Gdiplus
