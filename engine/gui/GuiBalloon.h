// Balloons of the window toolkit: the help balloon of the focused item and
// free balloons that other parts open, each a framed box of text lines with
// an optional title line and icon, and a tail pointing at its anchor.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "platform/win32/Gdi.h"
#include "platform/win32/Types.h"

class D3DFont;
class D3DTexture;
class GuiBalloon;

using GuiBalloonList = std::list<GuiBalloon*>;
extern GuiBalloonList g_GuiBalloons; // newest last

// Balloon flags.
constexpr uint32_t GUIBALLOON_DRAWN = 0x1;
constexpr uint32_t GUIBALLOON_HIDDEN = 0x4;

class GuiBalloon {
public:
    // Releases the pictures and the font and leaves g_GuiBalloons.
    ~GuiBalloon();
    GuiBalloon(const GuiBalloon&) = delete;
    GuiBalloon& operator=(const GuiBalloon&) = delete;

    // New text; the balloon is sized and placed again at its anchor.
    void SetText(const char* text);
    void Draw();

    D3DTexture* m_image = nullptr;
    D3DTexture* m_icon = nullptr;
    D3DFont* m_font = nullptr;
    double m_clock = 0.0; // the text shows while it is not negative
    int32_t m_shown = 1;
    int32_t m_noTail = 0;
    uint32_t m_flags = 0;
    int32_t m_anchorX = 0;
    int32_t m_anchorY = 0;
    int32_t m_lineCount = 0;
    RECT m_rect{};
    int32_t m_lineHeight = 0;
    const char* m_name = nullptr; // title line, or null
    const char* m_text = nullptr;

private:
    friend GuiBalloon* CreateBalloon(int32_t, int32_t, const char*, const char*, const char*, const LOGFONTA*);
    GuiBalloon() = default;
    void Layout();
    void DrawFrame(int qw, int qh);
    void DrawTail(int qw, int qh);
    void DrawText(int qw, int qh);

    LOGFONTA m_fontDesc{};
    std::string m_ownName;
    std::string m_ownText;
    std::vector<std::string> m_lines;
};

// A balloon anchored at (x, y): above the anchor, or below it when there is
// no room above. Null when the balloon picture "baloon" or the icon (when
// named) cannot be loaded.
GuiBalloon* CreateBalloon(int32_t x, int32_t y, const char* name, const char* text, const char* iconName,
                          const LOGFONTA* font);
GuiBalloonList::iterator GetBalloonListBegin();
GuiBalloonList::iterator GetBalloonListEnd();
