/*
 * Keeps the floor's messages in two parallel deques, text and remaining wait, and draws up to five
 * of them from the index first onward. AddLine appends to both and trims both by the same amount;
 * Update runs the waits down and moves first and scroll; Draw only reads that state. Lines that
 * have left the panel stay in the deque until the limit pushes them out. AddBattleLog is the
 * printf-style way in.
 */
#include "dungeon/hud/BattleLog.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>

#include "core/ScreenLayout.h"
#include "dungeon/hud/OverlaySink.h"
#include "dungeon/hud/PanelFont.h"
#include "dungeon/menu/MenuWindows.h"
#include "engine/gfx/D3DFont.h"
#include "engine/gui/GuiWindow.h"
#include "engine/system/Log.h"
#include "platform/win32/StringFormat.h"

namespace {

// The clamp keeps an out-of-range alpha from spilling past its byte; any alpha already in rgb is
// masked off.
D3DCOLOR WithAlpha(D3DCOLOR rgb, long alpha)
{
    return (static_cast<D3DCOLOR>(std::clamp(alpha, 0L, 255L)) << 24) | (rgb & 0x00FFFFFF);
}

} // namespace

BattleLog::~BattleLog()
{
    if (font != nullptr)
        font->Release();
    font = nullptr;
    CloseMenuLogWindow();
}

bool BattleLog::CreateFont()
{
    if (font != nullptr)
        font->Release();
    font = nullptr;
    return SUCCEEDED(D3D_CreateFont(&font, &GetPanelFont(), kGuiGlyphTextureSize, 0)) && font != nullptr;
}

void BattleLog::AddLine(const char* text)
{
    lines.emplace_back(text);
    timers.push_back(kLineTime);
    if (lines.size() <= kMaxLines)
        return;
    const size_t dropped = lines.size() - kMaxLines;
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(dropped));
    timers.erase(timers.begin(), timers.begin() + static_cast<std::ptrdiff_t>(dropped));
    // The erase shifts the indices, so first moves down by the same amount to stay on its line:
    // with 2001 lines and first 1996, one is dropped and first becomes 1995.
    if (first < dropped) {
        // The leaving line itself went: the next one starts afresh.
        first = 0;
        scroll = 0.0;
    } else {
        first -= dropped;
    }
}

void BattleLog::Update(double dt)
{
    // Each pass either stops or moves `first` on, so the loop ends.
    while (first < lines.size()) {
        // Lines behind the first keep waiting while it leaves, so one whose wait has run out
        // meanwhile starts to slide as soon as it becomes first.
        for (size_t i = first; i < timers.size(); ++i)
            timers[i] -= dt;
        if (timers[first] > 0.0)
            break;
        scroll += dt;
        if (scroll < kLeaveTime)
            break;
        ++first;
        // The remainder carries over to the next line: 2.1 s leaves 0.1. With no line left it is
        // cleared, so a later line does not start partly slid.
        scroll -= kLeaveTime;
        if (first == lines.size())
            scroll = 0.0;
    }
    // Eight lines with first at 0 jump to first 3, and the new top line starts at rest.
    if (first + kShownLines < lines.size()) {
        first = lines.size() - kShownLines;
        scroll = 0.0;
    }
}

void BattleLog::Draw()
{
    Draw(GetDeviceOverlaySink());
}

void BattleLog::Draw(OverlaySink& sink)
{
    if (font == nullptr || first >= lines.size())
        return;
    const double scale = g_ScreenScale;
    const double h = scale * 21.6;
    const double bottom = g_ScreenRect.bottom;
    const double top = bottom - 5.0 * h;
    const double f = std::isfinite(scroll) ? std::clamp(scroll / kLeaveTime, 0.0, 1.0) : 0.0;
    // The panel fades only with the last remaining line; otherwise it stays at half opacity.
    const double opacity = first + 1 == lines.size() ? 1.0 - f : 1.0;
    const D3DCOLOR panel = WithAlpha(0, std::lround(opacity * 128.0));
    const D3DCOLOR clear = 0;

    // Darkest where the text meets the slid-up strip, clear at the far edges.
    const float left = static_cast<float>(g_ScreenRect.left);
    const float right = static_cast<float>(g_ScreenRect.right);
    sink.Band(left, static_cast<float>(top), right, static_cast<float>(bottom), panel, clear);
    if (f > 0.0)
        sink.Band(left, static_cast<float>(top - f * h), right, static_cast<float>(top), clear, panel);

    const int x = g_ScreenRect.left;
    const int shadow = static_cast<int>(std::lround(2.0 * scale));
    const size_t end = std::min(lines.size(), first + kShownLines);
    for (size_t i = first; i < end; ++i) {
        const int y = static_cast<int>(std::lround(top - f * h + static_cast<double>(i - first) * h));
        // The leaving line fades slowly at first: halfway through, alpha is 0.75 * 255, rounded to
        // 191.
        const long alpha = i == first ? std::lround((1.0 - f * f) * 255.0) : 255;
        sink.Text(font, x + shadow, y + shadow, lines[i].c_str(), WithAlpha(0x000000, alpha));
        sink.Text(font, x, y, lines[i].c_str(), WithAlpha(0xFFFFFF, alpha));
    }
}

void AddBattleLog(BattleLog* log, const char* format, ...)
{
    if (log == nullptr)
        return;
    char line[kFormatStringLimit];
    va_list args;
    va_start(args, format);
    wvsprintfA(line, format, args);
    va_end(args);
    // The program log keeps the run's messages too, for reading a run afterwards.
    LogPrintf("BattleLog: %s", line);
    log->AddLine(line);
}
