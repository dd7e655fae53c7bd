// GDI+: start-up, fonts, text measurement and text drawn into bitmaps, as far
// as the game uses them. Glyphs come from FreeType faces found through
// fontconfig; the GDI measuring calls (platform/win32/Gdi.h) use the same
// measurement, so what is measured is what is drawn.
#pragma once

#include <memory>
#include <vector>

#include "platform/win32/Gdi.h"
#include "platform/win32/Types.h"

namespace platform {
class FontFace;
}

namespace Gdiplus {

using REAL = float;
using ARGB = DWORD;
using PixelFormat = INT;

// Five bits each of red, green and blue, blue in the low bits.
constexpr PixelFormat PixelFormat16bppRGB555 = 0x00021005;

enum Status {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    FontFamilyNotFound = 14,
    FontStyleNotFound = 15,
    NotTrueTypeFont = 16,
    UnsupportedGdiplusVersion = 17,
    GdiplusNotInitialized = 18,
    PropertyNotFound = 19,
    PropertyNotSupported = 20,
    ProfileNotFound = 21,
};

enum FontStyle {
    FontStyleRegular = 0,
    FontStyleBold = 1,
    FontStyleItalic = 2,
    FontStyleBoldItalic = 3,
    FontStyleUnderline = 4,
    FontStyleStrikeout = 8,
};

enum TextRenderingHint {
    TextRenderingHintSystemDefault = 0,
    TextRenderingHintSingleBitPerPixelGridFit = 1,
    TextRenderingHintSingleBitPerPixel = 2,
    TextRenderingHintAntiAliasGridFit = 3,
    TextRenderingHintAntiAlias = 4,
    TextRenderingHintClearTypeGridFit = 5,
};

enum StringFormatFlags {
    StringFormatFlagsNoFontFallback = 0x400,
    StringFormatFlagsMeasureTrailingSpaces = 0x800,
};

enum ImageLockMode {
    ImageLockModeRead = 1,
    ImageLockModeWrite = 2,
};

struct GdiplusStartupInput {
    UINT32 GdiplusVersion = 1;
    void* DebugEventCallback = nullptr;
    BOOL SuppressBackgroundThread = FALSE;
    BOOL SuppressExternalCodecs = FALSE;
};

// Only version 1 is known. The token is handed back to GdiplusShutdown.
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, void* output);
void GdiplusShutdown(ULONG_PTR token);

struct PointF {
    REAL X = 0;
    REAL Y = 0;
};

struct RectF {
    REAL X = 0;
    REAL Y = 0;
    REAL Width = 0;
    REAL Height = 0;
};

struct Rect {
    INT X = 0;
    INT Y = 0;
    INT Width = 0;
    INT Height = 0;
};

struct CharacterRange {
    INT First = 0;
    INT Length = 0;
};

struct BitmapData {
    UINT Width = 0;
    UINT Height = 0;
    INT Stride = 0; // bytes from one row to the next
    Gdiplus::PixelFormat PixelFormat = 0;
    void* Scan0 = nullptr;
    UINT_PTR Reserved = 0;
};

class Color {
public:
    static constexpr ARGB White = 0xFFFFFFFF;
    static constexpr ARGB Black = 0xFF000000;

    Color() = default;
    explicit Color(ARGB argb) : m_argb(argb) {}
    ARGB GetValue() const { return m_argb; }

private:
    ARGB m_argb = Black;
};

class SolidBrush {
public:
    explicit SolidBrush(const Color& color) : m_color(color) {}
    const Color& GetColor() const { return m_color; }

private:
    Color m_color;
};

// A face at a pixel size with a style. A LOGFONTA gives the face name (CP932),
// the height in pixels, the width (0: the face's own proportions), bold from
// weights above 500, italic, underline and strikeout. A face that cannot be
// loaded leaves the font with status FontFamilyNotFound.
class Font {
public:
    Font(HDC dc, const LOGFONTA* font);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    Status GetLastStatus() const { return m_status; }
    INT GetStyle() const;

    const platform::FontFace* Face() const { return m_face.get(); }

private:
    std::shared_ptr<const platform::FontFace> m_face;
    Status m_status = Ok;
};

class StringFormat {
public:
    explicit StringFormat(INT flags = 0) : m_flags(flags) {}
    INT GetFormatFlags() const { return m_flags; }
    Status SetMeasurableCharacterRanges(INT count, const CharacterRange* ranges);
    const std::vector<CharacterRange>& MeasurableCharacterRanges() const { return m_ranges; }

private:
    INT m_flags;
    std::vector<CharacterRange> m_ranges;
};

class Graphics;

// The area a measured character range covers; empty for a range that covers
// no ink-carrying cell (a range of trailing spaces).
class Region {
public:
    Status GetBounds(RectF* rect, const Graphics* graphics) const;

private:
    friend class Graphics;
    RectF m_bounds;
};

class Image {
public:
    virtual ~Image() = default;
    UINT GetWidth() const { return m_width; }
    UINT GetHeight() const { return m_height; }
    Status GetLastStatus() const { return m_status; }

protected:
    UINT m_width = 0;
    UINT m_height = 0;
    Status m_status = Ok;
};

// A bitmap in memory, cleared to black. Only PixelFormat16bppRGB555.
class Bitmap : public Image {
public:
    Bitmap(INT width, INT height, PixelFormat format);
    // Gives direct access to the pixels of the rectangle (null: all).
    Status LockBits(const Rect* rect, UINT flags, PixelFormat format, BitmapData* data);
    Status UnlockBits(BitmapData* data);

    WORD* Row(UINT y) { return m_pixels.data() + static_cast<size_t>(y) * m_width; }

private:
    std::vector<WORD> m_pixels;
};

// Measures text, and draws it when made on a bitmap. One made on a window
// measures only.
class Graphics {
public:
    static Graphics* FromHWND(HWND window);
    explicit Graphics(Image* image);
    ~Graphics() = default;

    Status GetLastStatus() const { return m_status; }
    Status SetTextRenderingHint(TextRenderingHint hint);

    // The layout box of the text: the advance width and the font's height.
    Status MeasureString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                         const StringFormat* format, RectF* box) const;
    // One region per measurable range of the format, in layout order.
    Status MeasureCharacterRanges(const WCHAR* text, INT length, const Font* font, const RectF& layout,
                                  const StringFormat* format, INT regionCount, Region* regions) const;
    // Draws the text with its layout box's top-left corner at the origin.
    Status DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                      const StringFormat* format, const SolidBrush* brush);

private:
    Graphics() = default;
    Bitmap* m_target = nullptr;
    TextRenderingHint m_hint = TextRenderingHintSystemDefault;
    Status m_status = Ok;
};

} // namespace Gdiplus
