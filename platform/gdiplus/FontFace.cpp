/*
 * Turns a LOGFONTA into a scaled FreeType face, then measures and draws text with it. Open finds
 * the file, sets the scale and converts the font's design units to whole pixels once, so later
 * calls only read those numbers. Advance supplies the pen step for both MeasureLine and DrawLine,
 * which keeps measured and drawn widths equal. Open takes the cache lock before the FreeType lock;
 * the other methods take only the FreeType lock, so the order can't invert.
 */
#include "platform/gdiplus/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform/gdiplus/FontResolver.h"
#include "platform/os/TextEncoding.h"

namespace platform {
namespace {

// Sizes beyond this are refused: nothing on an 800 x 600 screen needs them,
// and they would make glyph bitmaps of absurd size.
constexpr int kMaxPixelSize = 1024;
constexpr int kDefaultPixelSize = 12; // a height of 0
// Slant of a synthesised italic: tan 12 degrees in 16.16.
constexpr FT_Fixed kObliqueShear = 0x0366A;

// FreeType objects are not safe to share between threads: every use goes
// through this lock.
std::recursive_mutex& FreeTypeMutex()
{
    // Recursive because a failed Open destroys its half-made FontFace while still holding this
    // lock, and the destructor takes it again on the same thread.
    static std::recursive_mutex mutex;
    return mutex;
}

FT_Library FreeTypeLibrary()
{
    // Initialised once under the caller's lock. A failure is remembered as null, so every later
    // Open that gets this far returns null too.
    static FT_Library library = [] {
        FT_Library made = nullptr;
        return FT_Init_FreeType(&made) == 0 ? made : nullptr;
    }();
    return library;
}

int RoundToInt(double value) { return static_cast<int>(std::lround(value)); }

std::string FaceNameUtf8(const LOGFONTA& font)
{
    // The name may fill the whole array without a NUL, hence the bounded length.
    return Cp932ToUtf8(std::string_view(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE)));
}

} // namespace

struct FontFace::Impl {
    FT_Face face = nullptr;
    // Runs FreeType code, so the FreeType lock must be held when an Impl is destroyed.
    ~Impl()
    {
        if (face != nullptr)
            FT_Done_Face(face);
    }
};

std::shared_ptr<const FontFace> FontFace::Open(const LOGFONTA& font)
{
    // Faces are shared by their exact description: the toolkit asks for the
    // same font for every item it measures.
    static std::mutex cacheMutex;
    // Weak pointers let a face go as soon as its last user drops it; the cache only finds faces
    // that are still alive.
    static std::map<std::string, std::weak_ptr<const FontFace>> cache;
    // The key is the raw bytes of the structure, so two descriptions share a face only when every
    // byte matches, those behind the name's NUL included.
    const std::string key(reinterpret_cast<const char*>(&font), sizeof font);
    std::lock_guard cacheLock(cacheMutex);
    // A miss leaves an empty entry behind. If the open then fails, that entry stays until a later
    // successful open sweeps it out, and the next request tries again.
    if (std::shared_ptr<const FontFace> shared = cache[key].lock())
        return shared;

    const int height = font.lfHeight == 0 ? kDefaultPixelSize : std::abs(font.lfHeight);
    const int width = std::abs(font.lfWidth);
    if (height > kMaxPixelSize || width > kMaxPixelSize)
        return nullptr;
    // Only two weights exist from here on: 500 (medium) still counts as regular, 501 and above as
    // bold.
    const bool bold = font.lfWeight > 500;
    const bool italic = font.lfItalic != 0;
    const FontFile file = ResolveFontFile(FaceNameUtf8(font), bold, italic);
    if (file.path.empty())
        return nullptr;

    std::lock_guard lock(FreeTypeMutex());
    FT_Library library = FreeTypeLibrary();
    if (library == nullptr)
        return nullptr;
    std::shared_ptr<FontFace> made(new FontFace);
    made->m_impl = std::make_unique<Impl>();
    if (FT_New_Face(library, file.path.c_str(), file.index, &made->m_impl->face) != 0) {
        // Keeps ~Impl from releasing a face that was never opened.
        made->m_impl->face = nullptr;
        return nullptr;
    }
    FT_Face face = made->m_impl->face;
    // Bitmap-only fonts can't be scaled to the wanted size, and units_per_EM is a divisor below.
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0)
        return nullptr;

    // A positive height is the whole cell (ascent + descent), a negative one
    // the em, as Windows fonts are sized. The cell is the horizontal header's:
    // for the IPA gothics it is the em, as for the faces they stand in for.
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    double unitsAscent = face->ascender;
    // FreeType's descender is negative below the baseline; it is negated so that both parts add up
    // to the cell.
    double unitsDescent = -face->descender;
    if (unitsAscent + unitsDescent <= 0) {
        unitsAscent = face->units_per_EM;
        unitsDescent = 0;
    }
    const double upem = face->units_per_EM;
    // With 1000 units per em, ascent 880 and descent 220, a height of 16 gives an em of 16 * 1000
    // / 1100 = 14.55 pixels, while -16 gives an em of 16. A height of 0 also takes the em branch,
    // with the default size.
    const double em = font.lfHeight > 0 ? height * upem / (unitsAscent + unitsDescent) : height;
    // A width is an average character width: half the em of a monospaced
    // Japanese face.
    const double emWidth = width > 0 ? 2.0 * width : em;
    // Sizes are in 64ths of a point, and at 72 dpi a point is one pixel. Passing width and height
    // separately stretches the glyphs when lfWidth is set.
    if (FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(emWidth * 64), static_cast<FT_F26Dot6>(em * 64), 72, 72) != 0)
        return nullptr;

    const double scale = em / upem;
    made->m_ascent = RoundToInt(unitsAscent * scale);
    // For a cell height the descent is what the ascent leaves, so the line is exactly as high as
    // asked. Rounded separately, 12.5 and 3.5 would become 13 and 4, a 17-pixel line for a height
    // of 16.
    made->m_descent = font.lfHeight > 0 ? height - made->m_ascent : RoundToInt(unitsDescent * scale);
    made->m_bold = bold;
    made->m_italic = italic;
    made->m_underline = font.lfUnderline != 0;
    made->m_strikeout = font.lfStrikeOut != 0;
    // The resolver may return a file without the wanted style; only then is the style imitated, so
    // a real bold or italic face isn't altered twice.
    made->m_syntheticBold = bold && (face->style_flags & FT_STYLE_FLAG_BOLD) == 0;
    made->m_syntheticItalic = italic && (face->style_flags & FT_STYLE_FLAG_ITALIC) == 0;
    const double lineUnits = face->underline_thickness > 0 ? face->underline_thickness : upem / 14.0;
    // Settled before the underline's top, which is derived from it: FreeType reports the centre of
    // the line, so half the thickness comes off. With a descent of 3 and a thickness of 1 the top
    // is at most 2 below the baseline.
    made->m_underlineThickness = std::max(1, RoundToInt(lineUnits * scale));
    // Kept inside the cell, where a glyph cell texture can hold it.
    made->m_underlineTop =
        std::min(std::max(1, RoundToInt(-face->underline_position * scale - made->m_underlineThickness / 2.0)),
                 std::max(0, made->m_descent - made->m_underlineThickness));
    // FreeType marks a missing OS/2 table with version 0xFFFF. Without usable values the strikeout
    // borrows the underline's thickness and sits around a quarter em.
    const bool os2Strikeout = os2 != nullptr && os2->version != 0xFFFF && os2->yStrikeoutSize > 0;
    made->m_strikeoutThickness = os2Strikeout ? std::max(1, RoundToInt(os2->yStrikeoutSize * scale))
                                              : made->m_underlineThickness;
    made->m_strikeoutTop = RoundToInt((os2Strikeout ? os2->yStrikeoutPosition : upem / 4.0) * scale) +
                           made->m_strikeoutThickness / 2;

    // Swept only when a new face is added, which keeps the map from growing with every font ever
    // used.
    std::erase_if(cache, [](const auto& entry) { return entry.second.expired(); });
    cache[key] = made;
    return made;
}

FontFace::~FontFace()
{
    std::lock_guard lock(FreeTypeMutex());
    // Released explicitly, because ordinary member destruction would run after the lock is gone.
    m_impl.reset();
}

// Uses the unhinted advance in 16.16, rounded to the nearest pixel: 7.5 is 0x78000, plus 0x8000 is
// 0x80000, giving 8. A failure counts as width 0. A character the font lacks gets the width of its
// missing-glyph box.
int FontFace::Advance(char32_t c) const
{
    std::lock_guard lock(FreeTypeMutex());
    FT_Face face = m_impl->face;
    FT_Fixed advance = 0;
    if (FT_Get_Advance(face, FT_Get_Char_Index(face, c), FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP, &advance) != 0)
        return 0;
    // Windows widens a synthesised bold glyph by one pixel.
    return static_cast<int>((advance + 0x8000) >> 16) + (m_syntheticBold ? 1 : 0);
}

// A plain sum without kerning, so the width of a text equals the widths of its pieces added up.
// Measuring character ranges depends on that.
int FontFace::MeasureLine(std::u32string_view text) const
{
    int width = 0;
    for (char32_t c : text)
        width += Advance(c);
    return width;
}

void FontFace::DrawLine(std::u32string_view text, int x, int y, bool antialias, CoverageTarget& target) const
{
    const int baseline = y + m_ascent;
    int pen = x;
    for (char32_t c : text) {
        // The pen follows this advance and not the one of the loaded glyph, which hinting may
        // change.
        const int advance = Advance(c);
        // Held until the last pixel is read, because the face has a single glyph slot that the
        // next load overwrites. Blend therefore runs under the lock.
        std::lock_guard lock(FreeTypeMutex());
        FT_Face face = m_impl->face;
        const FT_Int32 loadFlags = FT_LOAD_NO_BITMAP | (antialias ? FT_LOAD_TARGET_LIGHT : FT_LOAD_TARGET_MONO);
        // A glyph that can't be loaded or isn't an outline is left out, but the pen still moves on
        // by its advance.
        if (FT_Load_Glyph(face, FT_Get_Char_Index(face, c), loadFlags) == 0 &&
            face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
            FT_Outline* outline = &face->glyph->outline;
            if (m_syntheticItalic) {
                // Moves each point right by about 0.21 of its height: 10 pixels above the baseline
                // shifts by 2.1, and the baseline itself stays put.
                const FT_Matrix shear{0x10000, kObliqueShear, 0, 0x10000};
                FT_Outline_Transform(outline, &shear);
            }
            // 64 is one pixel in 26.6 units, applied horizontally only; it matches the extra pixel
            // in Advance.
            if (m_syntheticBold)
                FT_Outline_EmboldenXY(outline, 64, 0);
            if (FT_Render_Glyph(face->glyph, antialias ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) == 0) {
                const FT_Bitmap& bitmap = face->glyph->bitmap;
                const int left = pen + face->glyph->bitmap_left;
                const int top = baseline - face->glyph->bitmap_top;
                for (unsigned row = 0; row < bitmap.rows; ++row) {
                    const int ty = top + static_cast<int>(row);
                    if (ty < 0 || ty >= target.Height())
                        continue;
                    // Pitch is signed while row is unsigned; the cast keeps the product signed.
                    const unsigned char* bits = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
                    for (unsigned column = 0; column < bitmap.width; ++column) {
                        const int tx = left + static_cast<int>(column);
                        if (tx < 0 || tx >= target.Width())
                            continue;
                        // One-bit bitmaps pack eight pixels per byte, leftmost in the highest bit:
                        // column 10 is bit 5 of byte 1. The bit becomes 0 or 255, the same scale
                        // as the grey bitmaps.
                        const int coverage = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                                                 ? ((bits[column >> 3] >> (7 - (column & 7))) & 1) * 255
                                                 : bits[column];
                        if (coverage != 0)
                            target.Blend(tx, ty, coverage);
                    }
                }
            }
        }
        pen += advance;
    }
    // Here pen - x equals MeasureLine(text), so the lines run under spaces and skipped glyphs as
    // well.
    if (m_underline)
        FillRows(x, pen - x, baseline + m_underlineTop, m_underlineThickness, target);
    if (m_strikeout)
        FillRows(x, pen - x, baseline - m_strikeoutTop, m_strikeoutThickness, target);
}

// Clips before blending, as Blend expects positions inside the target: x = -3 with width 10 fills
// columns 0 to 6. A rectangle wholly outside fills nothing.
void FontFace::FillRows(int x, int width, int top, int thickness, CoverageTarget& target) const
{
    const int left = std::max(0, x);
    const int right = std::min(target.Width(), x + width);
    const int bottom = std::min(target.Height(), top + thickness);
    for (int ty = std::max(0, top); ty < bottom; ++ty) {
        for (int tx = left; tx < right; ++tx)
            target.Blend(tx, ty, 255);
    }
}

} // namespace platform
