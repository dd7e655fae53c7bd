/*
 * Builds, places and paints balloons. CreateBalloon lists a new one, loads its pictures and sets
 * font, anchor and name before SetText, because the layout reads them all. Layout leaves the box,
 * the split lines and the line height in members, and Draw paints from these without measuring
 * again. Cell sizes come from a quarter of the balloon picture's width and height in both steps,
 * so the two must agree on them.
 */
#include "engine/gui/GuiBalloon.h"

#include <algorithm>

#include "engine/gfx/D3DFont.h"
#include "engine/gfx/D3DTexture.h"
#include "engine/files/DataPath.h"
#include "engine/gui/GuiDrawing.h"
#include "engine/gui/GuiFrame.h"
#include "engine/gui/GuiHost.h"
#include "engine/gui/GuiState.h"
#include "engine/gui/GuiText.h"
#include "engine/gui/GuiWindow.h"

GuiBalloonList g_GuiBalloons;

namespace {

constexpr DWORD kNameColor = 0xFF40C0FF;
constexpr DWORD kNameShadowColor = 0xFF000000;
constexpr DWORD kTextColor = 0xFF000000;

} // namespace

GuiBalloon::~GuiBalloon()
{
    // Any of these may still be null, since CreateBalloon also deletes a balloon whose pictures
    // failed to load.
    if (m_image != nullptr)
        m_image->Release();
    if (m_icon != nullptr)
        m_icon->Release();
    if (m_font != nullptr)
        m_font->Release();
    // This erases the list node, so a loop that deletes balloons must not go on using an iterator
    // to this one.
    g_GuiBalloons.remove(this);
    if (g_GuiState.helpBalloon == this)
        g_GuiState.helpBalloon = nullptr;
}

void GuiBalloon::SetText(const char* text)
{
    m_ownText = text != nullptr ? text : "";
    // Points into m_ownText, so it has to be renewed after each assignment to that string.
    m_text = m_ownText.c_str();
    Layout();
}

// Sizes the box for the widest line, measured line by line without colour
// codes, and places it above the anchor, or below when there is no room.
void GuiBalloon::Layout()
{
    m_lines = SplitBalloonLines(m_ownText);
    m_lineCount = static_cast<int32_t>(m_lines.size());
    if (m_icon != nullptr)
        m_lineCount = std::max(m_lineCount, 2);

    SIZE widest{};
    auto measure = [&](const std::string& line) {
        SIZE size{};
        if (MeasureGuiText(m_fontDesc, StripColorCodes(line).c_str(), &size)) {
            widest.cx = std::max(widest.cx, size.cx);
            widest.cy = std::max(widest.cy, size.cy);
        }
    };
    std::for_each(m_lines.begin(), m_lines.end(), measure);
    if (m_name != nullptr)
        measure(m_ownName);
    // A fifth of the height is added as spacing and the result cut to whole pixels: 16 gives 19.
    m_lineHeight = static_cast<int32_t>(widest.cy * 1.2);

    const SIZE image = GetGuiImageSize(m_image);
    const int qw = image.cx / 4;
    const int qh = image.cy / 4;
    // With an icon the six columns are a margin, four for the icon and a margin. For qw 16 and
    // text 100 wide the box is 132, or 196 with an icon.
    const int width = (m_icon != nullptr ? 6 : 2) * qw + widest.cx;
    const int height = m_lineHeight * (m_lineCount + (m_name != nullptr ? 1 : 0)) + 3 * qh;
    // With height 80, an anchor at 200 puts the box at 120 to 200, its bottom on the anchor; an
    // anchor at 50 has no room above, so the box starts below it.
    const int top = m_anchorY < height ? m_anchorY + qh + m_lineHeight : m_anchorY - height;
    const int screenWidth = GetGuiHost().ScreenWidth();
    int left = m_anchorX - width / 2;
    // The outer max wins, so a box wider than the screen starts at 0 and runs over the right edge.
    left = std::max(0, std::min(left, screenWidth - width));
    m_rect = {left, top, left + width, top + height};
}

void GuiBalloon::Draw()
{
    // Set before the check below, so the balloon counts as drawn even when nothing can be painted;
    // DrawGui passes over balloons with this flag.
    m_flags |= GUIBALLOON_DRAWN;
    if (!CanDrawGui())
        return;
    SetGuiDrawStates();
    const SIZE image = GetGuiImageSize(m_image);
    const int qw = image.cx / 4;
    const int qh = image.cy / 4;
    DrawFrame(qw, qh);
    if (m_noTail == 0)
        DrawTail(qw, qh);
    if (m_clock >= 0.0)
        DrawText(qw, qh);
    if (m_icon != nullptr) {
        const int textHeight = m_lineHeight * (m_lineCount + (m_name != nullptr ? 1 : 0));
        // The box is the text height plus 3 * qh, so for qh 16 the icon starts 48 - 22 = 26 pixels
        // below the box's top.
        const LONG top = m_rect.bottom - static_cast<LONG>(qh * 1.4) - textHeight;
        const SIZE icon = GetGuiImageSize(m_icon);
        DrawGuiPicture(m_icon, {m_rect.left + qw, top, m_rect.left + 5 * qw, top + 4 * qh}, {0, 0, icon.cx, icon.cy});
    }
}

// The frame's cells are the first three columns of the picture's 4 x 4 grid:
// corners as they are, edges and centre stretched.
void GuiBalloon::DrawFrame(int qw, int qh)
{
    const RECT& r = m_rect;
    const LONG xs[4] = {r.left, r.left + qw, r.right - qw, r.right};
    const LONG ys[4] = {r.top, r.top + qh, r.bottom - qh, r.bottom};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            DrawGuiPicture(m_image, {xs[column], ys[row], xs[column + 1], ys[row + 1]},
                           {column * qw, row * qh, (column + 1) * qw, (row + 1) * qh});
        }
    }
}

// The tail is the fourth column's upper half, pointing down; under a
// balloon below its anchor it is drawn upside down above the box.
void GuiBalloon::DrawTail(int qw, int qh)
{
    // Follows the anchor, not the box, so it still points there when Layout has pushed the box in
    // from a screen edge.
    const LONG left = m_anchorX - qw / 2;
    const RECT texels = {3 * qw, 0, 4 * qw, 2 * qh};
    if (m_anchorY >= m_rect.bottom) {
        // Half of the tail overlaps the box and covers the border drawn before it: with the bottom
        // at 200 and qh 16 it spans 184 to 216.
        DrawGuiPicture(m_image, {left, m_rect.bottom - qh, left + qw, m_rect.bottom + qh}, texels);
    } else {
        // Swapping the texels' top and bottom is what turns the picture upside down.
        DrawGuiPicture(m_image, {left, m_rect.top - qh, left + qw, m_rect.top + qh},
                       {texels.left, texels.bottom, texels.right, texels.top});
    }
}

void GuiBalloon::DrawText(int qw, int qh)
{
    if (m_font == nullptr)
        return;
    const int x = m_rect.left + (m_icon != nullptr ? 5 : 1) * qw;
    int y = m_rect.top + qh;
    if (m_name != nullptr) {
        DrawGuiText(m_font, x + 1, y + 1, m_name, nullptr, kNameShadowColor);
        DrawGuiText(m_font, x, y, m_name, nullptr, kNameColor);
        y += m_lineHeight;
    }
    for (const std::string& line : m_lines) {
        DrawGuiText(m_font, x, y, line.c_str(), nullptr, kTextColor);
        y += m_lineHeight;
    }
}

GuiBalloon* CreateBalloon(int32_t x, int32_t y, const char* name, const char* text, const char* iconName,
                          const LOGFONTA* font)
{
    auto* balloon = new GuiBalloon();
    g_GuiBalloons.push_back(balloon);
    balloon->m_image = LoadGuiPicture(MakeDataPath(kAssetPicture, "baloon"));
    // A null or empty icon name means no icon and is no failure; only a named icon that does not
    // load makes the call return null.
    if (balloon->m_image != nullptr && iconName != nullptr && iconName[0] != '\0')
        balloon->m_icon = LoadGuiPicture(MakeDataPath(kAssetPicture, iconName));
    if (balloon->m_image == nullptr || (iconName != nullptr && iconName[0] != '\0' && balloon->m_icon == nullptr)) {
        delete balloon;
        return nullptr;
    }
    balloon->m_fontDesc = font != nullptr ? *font : MakeBuiltInGuiFont();
    D3D_CreateFont(&balloon->m_font, &balloon->m_fontDesc, kGuiGlyphTextureSize, 0);
    balloon->m_anchorX = x;
    balloon->m_anchorY = y;
    if (name != nullptr) {
        balloon->m_ownName = name;
        // Stays valid because the balloon cannot be copied and m_ownName is not changed afterwards
        // here. An empty but non-null name still takes up a title line.
        balloon->m_name = balloon->m_ownName.c_str();
    }
    balloon->SetText(text);
    return balloon;
}

GuiBalloonList::iterator GetBalloonListBegin() { return g_GuiBalloons.begin(); }
GuiBalloonList::iterator GetBalloonListEnd() { return g_GuiBalloons.end(); }
