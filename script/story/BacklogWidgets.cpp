/*
 * Places, draws and hit-tests the backlog's two buttons and its scroll bar, all cut from one
 * picture. SetVisible and SetRange compute the rectangles from the area and the picture's size,
 * and the tests and Draw rely on them, so they have to run first. Drag only reports a wanted
 * position; the bar takes it when the caller passes it back through SetRange.
 */
#include "script/story/BacklogWidgets.h"

#include <algorithm>
#include <cstdlib>

#include "engine/gfx/D3DTexture.h"
#include "core/CursorState.h"

namespace {

bool Inside(const RECT& rect, POINT point)
{
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

RECT Offset(RECT rect, int dy)
{
    rect.top += dy;
    rect.bottom += dy;
    return rect;
}

void DrawPiece(const BacklogFrame& frame, const FramePiece& piece, int dy, D3DCOLOR color)
{
    const float source[4] = {static_cast<float>(piece.source.left), static_cast<float>(piece.source.top),
                             static_cast<float>(piece.source.right), static_cast<float>(piece.source.bottom)};
    const float dest[4] = {static_cast<float>(piece.dest.left), static_cast<float>(piece.dest.top + dy),
                           static_cast<float>(piece.dest.right), static_cast<float>(piece.dest.bottom + dy)};
    D3DTexture::DrawQuad(frame.texture, dest, source, color);
}

} // namespace

void BacklogButton::SetVisible(bool on, bool upButton, const RECT& area, const BacklogFrame& frame)
{
    visible = on && frame.width > 0 && frame.height > 0;
    up = upButton;
    const int w = frame.width;
    const int h = frame.height;
    const LONG top = up ? area.top : area.bottom - h / 2;
    hit = RECT{area.right - w / 2, top, area.right, top + h / 2};
    // The buttons are the lower quarters of the picture, up on the right, each cut in by a pixel
    // as the destination is: 64 by 64 gives 33,33 to 63,63 for up.
    piece.source = up ? RECT{w / 2 + 1, h / 2 + 1, w - 1, h - 1} : RECT{1, h / 2 + 1, w / 2 - 1, h - 1};
    piece.dest = RECT{hit.left + 1, hit.top + 1, hit.right - 1, hit.bottom - 1};
}

bool BacklogButton::Hit(POINT point) const { return visible && Inside(hit, point); }

void BacklogButton::Draw(const BacklogFrame& frame, D3DCOLOR color) const
{
    if (visible && frame.texture != nullptr)
        DrawPiece(frame, piece, 0, color);
}

void ScrollBar::SetRange(int newPosition, int newCount, const RECT& area, const BacklogFrame& frame)
{
    // At least 1, so that a log of one page gives no division by zero.
    newCount = std::max(newCount, 1);
    newPosition = newPosition < 1 ? 0 : std::min(newPosition, newCount);
    position = newPosition;
    // ThumbY works from position, so a move alone needs no new layout. A changed area or picture
    // with the same count needs Release first.
    if (newCount == count && present)
        return;
    count = newCount;
    const int w = frame.width;
    const int h = frame.height;
    trackStart = area.top + h / 2;
    // The thumb's travel, not the full height: for an area 600 high from 0 and a picture 64 high
    // it is 504, so from 32 to 536.
    trackLength = area.bottom - area.top - 3 * (h / 2);
    // A window too small for the thumb's travel has no bar: nothing to
    // drag, and no division by the track length.
    present = w > 0 && h > 0 && trackLength > 0;
    if (!present) {
        dragStart = INT_MAX;
        return;
    }
    const LONG left = area.right - w / 2 + 2;
    const LONG right = area.right + 2;
    // The destination heights are relative to the thumb's y, which Draw adds.
    pieces[0] = {{w / 2, 1, w, h / 2 - 1}, {left, 0, right, h / 2}};
    pieces[1] = {{0, 0, w / 2, h / 4 - 1}, {left, 1 - h / 4, right, 0}};
    pieces[2] = {{0, h / 4 + 1, w / 2, h / 2}, {left, h / 2, right, 3 * h / 4 - 1}};
    thumbHit = RECT{area.right - w / 2, -(h / 4), area.right, h / 2 + h / 4};
    track = RECT{area.right - w / 2, area.top + h / 4, area.right, area.bottom - h / 4};
}

// While dragged the thumb follows the cursor within its travel; otherwise it stands by position: 3
// of 6 on a travel of 504 from 32 gives 284. The product is made in long long so that it cannot
// overflow an int.
int ScrollBar::ThumbY() const
{
    if (IsDragging())
        return std::clamp(dragStart + dragOffset, trackStart, trackStart + trackLength);
    return static_cast<int>(static_cast<long long>(trackLength) * position / std::max(count, 1)) + trackStart;
}

RECT ScrollBar::ThumbRect() const { return Offset(thumbHit, ThumbY()); }

bool ScrollBar::AboveThumb(POINT point) const
{
    return present && Inside(track, point) && point.y < ThumbRect().top;
}

bool ScrollBar::BelowThumb(POINT point) const
{
    return present && Inside(track, point) && point.y >= ThumbRect().bottom;
}

bool ScrollBar::Drag(int* newPosition, POINT cursor, bool leftDown)
{
    *newPosition = -1;
    if (!present)
        return false;
    if (IsDragging()) {
        if (!leftDown) {
            dragStart = INT_MAX;
            return false;
        }
        const RECT thumb = ThumbRect();
        // A cursor too far to the side puts the thumb back where the drag began, without ending
        // the drag.
        const bool near = cursor.x >= thumb.left - kScrollBarDragSlack && cursor.x < thumb.right + kScrollBarDragSlack;
        dragOffset = near ? cursor.y - dragCursorY : 0;
        // The nearest position for the thumb: 130 pixels down a travel of 504 with count 6 is
        // 1.55, which gives 2.
        const double travel = static_cast<double>(dragOffset + dragStart - trackStart) * count / trackLength;
        const int under = std::clamp(static_cast<int>(travel + 0.5), 0, count);
        if (under != position)
            *newPosition = under;
        SetCursorKind(2);
        return true;
    }
    if (!Inside(ThumbRect(), cursor))
        return false;
    // Pointing at the thumb without the button leaves the frame's input to the other controls.
    if (!leftDown) {
        SetCursorKind(2);
        return false;
    }
    dragStart = ThumbY();
    dragCursorY = cursor.y;
    dragOffset = 0;
    return true;
}

void ScrollBar::Release()
{
    present = false;
    count = 0;
    dragStart = INT_MAX;
}

void ScrollBar::Draw(const BacklogFrame& frame, D3DCOLOR color) const
{
    if (!present || frame.texture == nullptr)
        return;
    const int y = ThumbY();
    for (const FramePiece& piece : pieces)
        DrawPiece(frame, piece, y, color);
}
