// The title's key-driven pointer: one hot spot per clickable item, between
// which the arrow keys move the pointer, and through which Return and Escape
// become left and right clicks. All of it posts ordinary window messages to
// the main window, so the title's mouse handling needs no second path.
#pragma once

#include <climits>
#include <cstdint>
#include <vector>

#include "platform/win32/Types.h"

constexpr int32_t kNoHotSpot = INT32_MAX;

// Directions, in the order of the cursor's keys and a spot's links.
enum CursorDirection : int { kCursorLeft = 0, kCursorUp = 1, kCursorRight = 2, kCursorDown = 3 };

struct CursorHotSpot {
    CursorHotSpot(const RECT& rect, int32_t kind);

    int32_t centreX;
    int32_t centreY;
    RECT rect;
    int32_t kind;               // a key that jumps here and clicks (Page Up/Down), 0 none
    std::vector<int32_t> links; // left, up, right, down; kNoHotSpot until BuildLinks
};

class CCursor {
public:
    CCursor();
    virtual ~CCursor() = default;

    // Posts a button press and release to the window.
    virtual bool ClickLeft(HWND window, int key);
    virtual bool ClickRight(HWND window, int key);
    // Puts the pointer at the middle of the rectangle's bottom row and posts
    // the move.
    virtual bool MoveTo(HWND window, POINT from, const RECT& rect);

    void ClearHotSpots() { hotSpots.clear(); }
    void AddHotSpot(const RECT& rect, int32_t kind) { hotSpots.emplace_back(rect, kind); }
    const RECT* GetHotSpotRect(int index) const;
    int32_t GetHotSpotLink(int index, int direction) const;

    // Index among the six keys (left, up, right, down, decide, cancel).
    int32_t FindKey(int key) const;
    int32_t FindHotSpotByKind(int key) const;
    int32_t FindHotSpotAt(POINT point) const;
    int32_t NearestHotSpot(POINT point) const;
    int32_t NearestHotSpotInDirection(POINT point, int direction, bool includeUnderPoint) const;
    int32_t FindOverlapNeighbour(int index, int direction) const;
    int32_t FindDirectionNeighbour(int index, int direction) const;
    // Every spot's neighbour in each direction; a spot without one links to
    // itself.
    void BuildLinks();

    // A key on the title: a spot's own key, decide, cancel or a move.
    bool OnKey(HWND window, POINT point, int key);

    std::vector<CursorHotSpot> hotSpots;
    bool wrap = false;
    std::vector<int32_t> keys;
};
