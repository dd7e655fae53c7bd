// UpdateGui: once a frame, the focused window reads the keyboard, pad and
// mouse, scrolls, repeats held keys and reports to its callback.
#include <algorithm>

#include "engine/input/DIApplication.h"
#include "engine/gui/GuiBalloon.h"
#include "engine/gui/GuiHost.h"
#include "engine/gui/GuiInput.h"
#include "engine/gui/GuiState.h"
#include "engine/gui/GuiWindow.h"
#include "engine/system/Log.h"

namespace {

int32_t ClientHeight(const GuiWindow& window) { return window.m_clientRect.bottom - window.m_clientRect.top; }

bool IsPressed(const DIMOUSESTATE2& now, const DIMOUSESTATE2& before, int button)
{
    return (now.rgbButtons[button] & 0x80) != 0 && (before.rgbButtons[button] & 0x80) == 0;
}

bool IsDecidable(const GuiWindow& window, int index)
{
    const GuiItem* item = window.GetItem(index);
    return item != nullptr && (item->flags & (GUIITEM_DISABLED | GUIITEM_NODECIDE)) == 0;
}

// What one frame of input asks of the focused window.
struct FrameInput {
    int32_t key = 0;
    bool mouseMade = false; // the key comes from holding a scroll arrow
    int32_t move = 0;       // rows the wheel moves the cursor
    bool pointerValid = false;
    POINT pointer{};
};

// The mouse buttons: a click on the current row decides it; elsewhere (but
// not on the window's own scroll parts) a window without cursor or a modal
// one decides -1; holding an arrow repeats Up or Down. False when the update
// must end.
bool ReadMouseButtons(GuiWindow* window, const GuiWindowRef& self, const DIApplication& input, FrameInput* frame)
{
    GuiState& state = g_GuiState;
    const DIMOUSESTATE2& mouse = input.mouseState;
    const POINT pointer = frame->pointer;
    const GuiMouseRegion region = frame->pointerValid ? GetGuiMouseRegion(*window, pointer) : kGuiRegionNone;

    if (IsPressed(mouse, input.previousMouseState, 0) && window->GetItemCount() > 0) {
        state.dragRegion = region;
        state.dragOffset = pointer.y - window->m_thumbRect.top;
        RECT row{};
        if (frame->pointerValid && window->GetItemRect(&row, -1) && IsPointInRect(row, pointer) &&
            IsDecidable(*window, window->m_current)) {
            frame->key = DIK_RETURN;
            state.dragRegion = kGuiRegionNone;
        } else if (region == kGuiRegionNone && window->HasFlag(GUIWND_NOCURSOR | GUIWND_MODAL)) {
            if (window->Notify(GUIMSG_DECIDE, -1) != 0 || !GuiWindow::IsAlive(self))
                return false;
        }
    }
    if ((mouse.rgbButtons[0] & 0x80) == 0)
        state.dragRegion = kGuiRegionNone;
    const GuiMouseRegion held = region == state.dragRegion ? region : kGuiRegionNone;
    if (held == kGuiRegionUpArrow || held == kGuiRegionDownArrow) {
        frame->key = held == kGuiRegionUpArrow ? DIK_UP : DIK_DOWN;
        frame->mouseMade = true;
    }
    if (IsPressed(mouse, input.previousMouseState, 1))
        frame->key = DIK_ESCAPE;
    return true;
}

// The wheel scrolls by whole rows and moves the cursor with them, unless
// the callback handles it. False when the window is gone.
bool ReadWheel(GuiWindow* window, const GuiWindowRef& self, const DIApplication& input, FrameInput* frame)
{
    const int32_t granularity = input.wheelGranularity;
    const LONG delta = input.mouseState.lZ;
    if (granularity != 0 && delta != 0) {
        const int32_t rows = -(delta / granularity);
        const int handled = window->Notify(GUIMSG_WHEEL, rows);
        if (!GuiWindow::IsAlive(self))
            return false;
        if (handled == 0) {
            window->m_scroll += rows * window->m_lineHeight;
            frame->move = rows;
        }
    }
    window->m_scroll = std::max(0, std::min(window->m_scroll, window->m_contentHeight - ClientHeight(*window)));
    return true;
}

// Dragging the thumb scrolls in proportion to its place on the track; the
// cursor follows into view. A thumb that fills the track does not move.
// False when the window is gone.
bool DragThumb(GuiWindow* window, const GuiWindowRef& self, POINT pointer)
{
    const int32_t thumbHeight = window->m_thumbRect.bottom - window->m_thumbRect.top;
    const int32_t track = (window->m_outerRect.bottom - window->m_outerRect.top) - thumbHeight;
    if (track <= 0)
        return true;
    const int32_t lineHeight = window->m_lineHeight;
    const int32_t height = ClientHeight(*window);
    const int32_t place = std::clamp(pointer.y - window->m_outerRect.top - g_GuiState.dragOffset, 0, track);
    int32_t scroll = static_cast<int32_t>(static_cast<int64_t>(window->m_contentHeight - height) * place / track);
    if (!window->HasFlag(GUIWND_PIXELSCROLL))
        scroll = (scroll + lineHeight / 2) / lineHeight * lineHeight;
    window->m_scroll = scroll;

    int32_t row = window->m_current;
    while (row * lineHeight < scroll && row + 1 < window->GetItemCount())
        ++row;
    while ((row + 1) * lineHeight > scroll + height && row > 0)
        --row;
    if (row != window->m_current)
        window->MoveCursor(row - window->m_current);
    return GuiWindow::IsAlive(self);
}

// Sends the key's message and adds the rows the cursor moves to *move;
// false when the update must end.
bool Dispatch(GuiWindow* window, const GuiWindowRef& self, const FrameInput& frame, int32_t* move)
{
    const int32_t current = window->m_current;
    const int32_t page = ClientHeight(*window) / window->m_lineHeight;
    switch (frame.key) {
    case DIK_ESCAPE:
    case DIK_BACK:
    case DIK_SPACE:
        window->Notify(GUIMSG_CANCEL, current);
        break;
    case DIK_RETURN:
    case DIK_NUMPADENTER:
        if (IsDecidable(*window, current))
            window->Notify(GUIMSG_DECIDE, current);
        break;
    case DIK_UP:
    case DIK_DOWN: {
        const bool up = frame.key == DIK_UP;
        if (frame.mouseMade && window->Notify(up ? GUIMSG_ARROWUP : GUIMSG_ARROWDOWN, current) != 0)
            return false;
        if (!GuiWindow::IsAlive(self))
            return false;
        if (window->Notify(up ? GUIMSG_UP : GUIMSG_DOWN, current) == 0)
            *move += up ? -1 : 1;
        break;
    }
    case DIK_PRIOR:
        if (window->Notify(GUIMSG_PAGEUP, current) == 0)
            *move -= page;
        break;
    case DIK_NEXT:
        if (window->Notify(GUIMSG_PAGEDOWN, current) == 0)
            *move += page;
        break;
    default:
        break;
    }
    return GuiWindow::IsAlive(self);
}

// Closes the help balloon when balloons are off or the window is hidden;
// opens it over the current row once the delay has passed.
void UpdateHelpBalloon(GuiWindow* window)
{
    GuiState& state = g_GuiState;
    const bool enabled = GetGuiHost().BalloonEnabled();
    const bool hidden = window->HasFlag(GUIWND_HIDDEN);
    if (state.helpBalloon != nullptr && (!enabled || hidden)) {
        delete state.helpBalloon;
        state.helpBalloon = nullptr;
    }
    if (!enabled || hidden || state.helpBalloon != nullptr || state.helpBalloonFailed ||
        state.balloonCountdown != 0)
        return;
    const GuiItem* item = window->GetItem(window->m_current);
    const RECT& client = window->m_clientRect;
    if (item == nullptr || item->helpText == nullptr || item->helpText[0] == '\0' || client.right <= client.left ||
        client.bottom <= client.top)
        return;
    const int32_t x = (client.left + client.right) / 2;
    const int32_t y = window->m_current * window->m_lineHeight + client.top - window->m_scroll;
    state.helpBalloon = CreateBalloon(x, y, nullptr, item->helpText, nullptr, nullptr);
    // Without the balloon picture, wait for the next cursor or focus change.
    state.helpBalloonFailed = state.helpBalloon == nullptr;
}

} // namespace

void UpdateGui(double elapsed)
{
    GuiState& state = g_GuiState;
    if (g_GuiWindows.empty())
        return;
    state.balloonClock += elapsed;
    state.balloonCountdown = std::max(0, state.balloonCountdown - static_cast<int32_t>(elapsed * 1000.0));
    for (GuiWindow* window : g_GuiWindows)
        window->m_flags &= ~GUIWND_DRAWN;
    for (GuiBalloon* balloon : g_GuiBalloons)
        balloon->m_flags &= ~GUIBALLOON_DRAWN;
    GuiWindow* window = state.focused;
    if (window == nullptr)
        return;
    // A callback may destroy the window and build another in its place.
    const GuiWindowRef self(window);

    FrameInput frame;
    const DIApplication* input = g_DIApplication;
    if (input != nullptr)
        frame.key = ReadGuiKey(*input);
    const int32_t deviceKey = frame.key;
    if (state.swallowInput) {
        if (deviceKey != 0)
            return;
        state.swallowInput = false;
        // Keys pressed before this frame went to the window that was there.
        LogPrintf("UpdateGui: the new window takes keys");
    }

    GuiHost& host = GetGuiHost();
    frame.pointerValid = state.pointerKnown;
    frame.pointer = state.pointer;
    if (input != nullptr) {
        if (!ReadMouseButtons(window, self, *input, &frame))
            return;
        if (!ReadWheel(window, self, *input, &frame))
            return;
        if (state.dragRegion == kGuiRegionThumb && frame.pointerValid &&
            GetGuiMouseRegion(*window, frame.pointer) == kGuiRegionThumb) {
            if (!DragThumb(window, self, frame.pointer))
                return;
            frame.key = 0;
        }
    }
    if (!FireGuiKeyRepeat(frame.key, elapsed, input))
        frame.key = 0;

    host.SetCursorKind(deviceKey == 0 ? 1 : 0);
    if (frame.key != 0)
        host.SetCursorTarget(-1, -1);

    int32_t move = frame.move;
    if (!Dispatch(window, self, frame, &move))
        return;
    if (move != 0) {
        window->MoveCursor(move);
        if (!GuiWindow::IsAlive(self))
            return;
    }

    UpdateHelpBalloon(window);

    window->m_frameTime = elapsed;
    if (window->Notify(GUIMSG_FRAME, window->m_current) == 0 && GuiWindow::IsAlive(self))
        window->m_frameTime = 0.0;
}
