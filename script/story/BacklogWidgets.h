// The backlog's up and down buttons and its scroll bar, all cut from the
// picture "frame4" (a 2 x 2 grid: the thumb's caps and body above, the down
// and up arrows below). Their places and hit tests need no device; the
// picture only matters for drawing.
#pragma once

#include <climits>

#include "platform/d3d9/D3D9Types.h"
#include "platform/win32/Types.h"

class D3DTexture;

// The picture the widgets are cut from, w x h; absent (null, 0 x 0) without
// a device or when it cannot be loaded.
struct BacklogFrame {
    D3DTexture* texture = nullptr;
    int width = 0;
    int height = 0;
};

// One rectangle of the picture drawn somewhere on the screen.
struct FramePiece {
    RECT source{}; // texels of the picture
    RECT dest{};   // window pixels, relative to the widget's own place
};

// The up button (top-right corner of the game area) or the down button
// (bottom-right corner).
class BacklogButton {
public:
    // `up` picks the corner and the arrow; the hit rectangle follows the area.
    void SetVisible(bool on, bool up, const RECT& area, const BacklogFrame& frame);
    bool Hit(POINT point) const;
    void Draw(const BacklogFrame& frame, D3DCOLOR color) const;

    bool visible = false;
    bool up = true;
    RECT hit{};
    FramePiece piece;
};

class ScrollBar {
public:
    // A count below 1 is 1, the position is kept within 0..count. A new
    // count lays the bar out again; a track with no length leaves no bar.
    void SetRange(int position, int count, const RECT& area, const BacklogFrame& frame);
    // Follows the grabbed thumb: *position is the position under it when
    // that changed, else -1. True while the thumb is held (or was just
    // grabbed); false when it was let go or the pointer is elsewhere.
    bool Drag(int* position, POINT cursor, bool leftDown);
    void Release();

    // The thumb's top y in window pixels.
    int ThumbY() const;
    RECT ThumbRect() const;
    // Hit tests of the track beside the thumb (paging).
    bool AboveThumb(POINT point) const;
    bool BelowThumb(POINT point) const;
    bool IsDragging() const { return dragStart != INT_MAX; }
    void Draw(const BacklogFrame& frame, D3DCOLOR color) const;

    bool present = false;
    int position = 0;
    int count = 0;
    int trackStart = 0;
    int trackLength = 0;
    int dragStart = INT_MAX; // thumb y when grabbed; INT_MAX = not dragging
    int dragCursorY = 0;
    int dragOffset = 0;
    RECT thumbHit{}; // relative to the thumb's y
    RECT track{};
    FramePiece pieces[3]; // body, top cap, bottom cap, relative to the thumb's y
};

// How far beside the thumb the pointer may stray while dragging before the
// thumb snaps back.
constexpr int kScrollBarDragSlack = 266;
