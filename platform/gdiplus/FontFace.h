// One font at one pixel size and style on FreeType: the single place where
// text is measured (for GDI and GDI+ alike) and the rasteriser that draws it.
#pragma once

#include <memory>
#include <string_view>

#include "platform/win32/Gdi.h"

namespace platform {

// Where DrawLine puts its coverage: 0 (none) .. 255 (full), inside the size.
class CoverageTarget {
public:
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void Blend(int x, int y, int coverage) = 0;

protected:
    ~CoverageTarget() = default;
};

class FontFace {
public:
    // The face for the description: face name (CP932), height in pixels
    // (sign ignored), width (0: the face's proportions), weight, italic,
    // underline and strikeout. Null when no face can be loaded.
    static std::shared_ptr<const FontFace> Open(const LOGFONTA& font);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Advance in whole pixels; the same for measuring and drawing.
    int Advance(char32_t c) const;
    int MeasureLine(std::u32string_view text) const;
    // Ascent plus descent: the height of every line.
    int LineHeight() const { return m_ascent + m_descent; }
    bool IsBold() const { return m_bold; }
    bool IsItalic() const { return m_italic; }
    bool IsUnderlined() const { return m_underline; }
    bool IsStruckOut() const { return m_strikeout; }

    // Draws one line with its layout box's top-left corner at (x, y): each
    // character at the pen position MeasureLine gives, anti-aliased or with
    // one bit per pixel.
    void DrawLine(std::u32string_view text, int x, int y, bool antialias, CoverageTarget& target) const;

private:
    struct Impl;
    FontFace() = default;
    void FillRows(int x, int width, int top, int thickness, CoverageTarget& target) const;

    std::unique_ptr<Impl> m_impl;
    int m_ascent = 0;
    int m_descent = 0;
    bool m_bold = false;
    bool m_italic = false;
    bool m_underline = false;
    bool m_strikeout = false;
    bool m_syntheticBold = false;
    bool m_syntheticItalic = false;
    int m_underlineTop = 0; // below the baseline
    int m_underlineThickness = 1;
    int m_strikeoutTop = 0; // above the baseline
    int m_strikeoutThickness = 1;
};

} // namespace platform
