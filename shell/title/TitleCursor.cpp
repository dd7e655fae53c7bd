/*
 * Turns key presses into pointer moves and clicks over a list of hot spots. Once the spots are
 * added, BuildLinks works out a neighbour for each spot in each direction. OnKey follows those
 * links when the pointer stands on a spot, and otherwise searches from the pointer's own position.
 * Links are indices into hotSpots, so they must be rebuilt whenever the list changes.
 */
#include "shell/title/TitleCursor.h"

#include <cstdlib>

#include "platform/win32/Keyboard.h"
#include "platform/win32/Messages.h"
#include "platform/win32/Pointer.h"
#include "core/Settings.h"
#include "shell/title/TitleWindowHook.h"

namespace {

// The right and bottom edges lie outside, so two spots that share an edge never both contain a
// point.
bool Contains(const RECT& rect, POINT point)
{
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

// The comparison is strict: a spot level with the origin lies in neither of the two directions
// along that axis. Screen y grows downwards.
bool IsInDirection(int direction, POINT origin, int32_t x, int32_t y)
{
    switch (direction) {
    case kCursorLeft: return x < origin.x;
    case kCursorUp: return y < origin.y;
    case kCursorRight: return origin.x < x;
    default: return origin.y < y;
    }
}

// The origin moved one screen the other way, for a search that wraps.
POINT Wrapped(int direction, POINT origin)
{
    switch (direction) {
    // On a screen 800 wide, going left from x = 100 measures from 900. A spot at 700 is then 200
    // away and one at 300 is 600 away, so the rightmost wins.
    case kCursorLeft: return {origin.x + g_ScreenWidth, origin.y};
    case kCursorUp: return {origin.x, origin.y + g_ScreenHeight};
    case kCursorRight: return {origin.x - g_ScreenWidth, origin.y};
    default: return {origin.x, origin.y - g_ScreenHeight};
    }
}

// The squared distance is enough for comparing, and 64 bits keep the squares from overflowing.
int64_t IntDistance(const CursorHotSpot& spot, POINT origin)
{
    const int64_t dx = static_cast<int64_t>(spot.centreX) - origin.x;
    const int64_t dy = static_cast<int64_t>(spot.centreY) - origin.y;
    return dx * dx + dy * dy;
}

// Floats hold whole numbers exactly only up to 16777216, so beyond that nearly equal distances can
// tie, and the earlier spot wins.
float FloatDistance(const CursorHotSpot& spot, POINT origin)
{
    const float dx = static_cast<float>(spot.centreX) - static_cast<float>(origin.x);
    const float dy = static_cast<float>(spot.centreY) - static_cast<float>(origin.y);
    return dx * dx + dy * dy;
}

// The nearest of the candidates; an earlier one wins a tie.
template <class Distance>
struct Nearest {
    int32_t index = kNoHotSpot;
    Distance best{};
    void Offer(int32_t candidate, Distance distance)
    {
        // The index tells whether anything has been offered yet; the zero that best starts with is
        // never compared.
        if (index == kNoHotSpot || distance < best) {
            index = candidate;
            best = distance;
        }
    }
};

POINT CentreOf(const CursorHotSpot& spot) { return {spot.centreX, spot.centreY}; }

// For a vertical move the horizontal extents must meet, for a horizontal move the vertical ones.
// Edges that only touch count as meeting.
bool OverlapsAcross(const RECT& a, const RECT& b, int direction)
{
    if (direction == kCursorUp || direction == kCursorDown)
        return b.right >= a.left && a.right >= b.left;
    return b.bottom >= a.top && a.bottom >= b.top;
}

// A key's click is made where the pointer is, as a button's would be.
LPARAM PointerAt(HWND window)
{
    POINT client{};
    GetClientCursorPos(window, &client);
    return static_cast<LPARAM>(MAKELONG(static_cast<WORD>(client.x), static_cast<WORD>(client.y)));
}

// These are positions in the keys list, not key codes.
constexpr int kDecideKey = 4;
constexpr int kCancelKey = 5;

} // namespace

CursorHotSpot::CursorHotSpot(const RECT& area, int32_t spotKind)
    : centreX((area.left + area.right) / 2), centreY((area.top + area.bottom) / 2), rect(area), kind(spotKind),
      links(4, kNoHotSpot)
{
}

// The order matters: the first four positions equal the CursorDirection values, so OnKey can use a
// key's position as a direction, and the last two are kDecideKey and kCancelKey.
CCursor::CCursor() : keys{VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN, VK_RETURN, VK_ESCAPE} {}

bool CCursor::ClickLeft(HWND window, int)
{
    const LPARAM at = PointerAt(window);
    PostMessageA(window, WM_LBUTTONDOWN, 0, at);
    PostMessageA(window, WM_LBUTTONUP, 0, at);
    return true;
}

bool CCursor::ClickRight(HWND window, int)
{
    const LPARAM at = PointerAt(window);
    PostMessageA(window, WM_RBUTTONDOWN, 0, at);
    PostMessageA(window, WM_RBUTTONUP, 0, at);
    return true;
}

bool CCursor::MoveTo(HWND window, POINT, const RECT& rect)
{
    // The bottom edge itself is outside the rectangle, hence the minus one: 100, 50, 200, 80 gives
    // (150, 79). The message carries client coordinates, while SetCursorPos needs screen ones.
    const POINT client{(rect.left + rect.right) / 2, rect.bottom - 1};
    POINT screen = client;
    ClientToScreen(window, &screen);
    SetCursorPos(screen.x, screen.y);
    PostMessageA(window, WM_MOUSEMOVE, 0,
                 static_cast<LPARAM>(MAKELONG(static_cast<WORD>(client.x), static_cast<WORD>(client.y))));
    return true;
}

const RECT* CCursor::GetHotSpotRect(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= hotSpots.size())
        return nullptr;
    return &hotSpots[index].rect;
}

int32_t CCursor::GetHotSpotLink(int index, int direction) const
{
    // kNoHotSpot is also out of range here, so a failed FindHotSpotAt can be passed straight in.
    if (index < 0 || static_cast<size_t>(index) >= hotSpots.size() || direction < 0 || direction > 3)
        return kNoHotSpot;
    return hotSpots[index].links[direction];
}

int32_t CCursor::FindKey(int key) const
{
    for (size_t k = 0; k < keys.size(); ++k)
        if (keys[k] == key)
            return static_cast<int32_t>(k);
    return kNoHotSpot;
}

int32_t CCursor::FindHotSpotByKind(int key) const
{
    // Zero marks a spot without a key of its own; without this test it would match the first such
    // spot.
    if (key == 0)
        return kNoHotSpot;
    for (size_t i = 0; i < hotSpots.size(); ++i)
        if (hotSpots[i].kind == key)
            return static_cast<int32_t>(i);
    return kNoHotSpot;
}

int32_t CCursor::FindHotSpotAt(POINT point) const
{
    for (size_t i = 0; i < hotSpots.size(); ++i)
        if (Contains(hotSpots[i].rect, point))
            return static_cast<int32_t>(i);
    return kNoHotSpot;
}

int32_t CCursor::NearestHotSpot(POINT point) const
{
    Nearest<float> nearest;
    for (size_t i = 0; i < hotSpots.size(); ++i)
        nearest.Offer(static_cast<int32_t>(i), FloatDistance(hotSpots[i], point));
    return nearest.index;
}

int32_t CCursor::NearestHotSpotInDirection(POINT point, int direction, bool includeUnderPoint) const
{
    Nearest<int64_t> nearest;
    for (size_t i = 0; i < hotSpots.size(); ++i) {
        const CursorHotSpot& spot = hotSpots[i];
        if (!includeUnderPoint && Contains(spot.rect, point))
            continue;
        // With wrap on, spots on the wrong side compete in the same pass, measured from the
        // shifted origin.
        if (IsInDirection(direction, point, spot.centreX, spot.centreY))
            nearest.Offer(static_cast<int32_t>(i), IntDistance(spot, point));
        else if (wrap)
            nearest.Offer(static_cast<int32_t>(i), IntDistance(spot, Wrapped(direction, point)));
    }
    return nearest.index;
}

// The index must be valid, as it is not checked. Only spots that overlap the starting one across
// the direction of travel are considered, which keeps moves within a row or column.
int32_t CCursor::FindOverlapNeighbour(int index, int direction) const
{
    const CursorHotSpot& from = hotSpots[index];
    const POINT origin = CentreOf(from);
    Nearest<int64_t> nearest;
    for (size_t j = 0; j < hotSpots.size(); ++j) {
        const CursorHotSpot& spot = hotSpots[j];
        if (static_cast<int>(j) == index || !OverlapsAcross(from.rect, spot.rect, direction))
            continue;
        if (IsInDirection(direction, origin, spot.centreX, spot.centreY))
            nearest.Offer(static_cast<int32_t>(j), IntDistance(spot, origin));
        else if (wrap)
            nearest.Offer(static_cast<int32_t>(j), IntDistance(spot, Wrapped(direction, origin)));
    }
    return nearest.index;
}

int32_t CCursor::FindDirectionNeighbour(int index, int direction) const
{
    const POINT origin = CentreOf(hotSpots[index]);
    Nearest<float> nearest;
    for (size_t j = 0; j < hotSpots.size(); ++j)
        if (static_cast<int>(j) != index && IsInDirection(direction, origin, hotSpots[j].centreX, hotSpots[j].centreY))
            nearest.Offer(static_cast<int32_t>(j), FloatDistance(hotSpots[j], origin));
    if (nearest.index != kNoHotSpot || !wrap)
        return nearest.index;
    // This pass no longer tests the direction, so with wrap on and at least two spots a neighbour
    // is always found.
    const POINT moved = Wrapped(direction, origin);
    for (size_t j = 0; j < hotSpots.size(); ++j)
        if (static_cast<int>(j) != index)
            nearest.Offer(static_cast<int32_t>(j), FloatDistance(hotSpots[j], moved));
    return nearest.index;
}

void CCursor::BuildLinks()
{
    for (size_t i = 0; i < hotSpots.size(); ++i) {
        for (int d = 0; d < 4; ++d) {
            int32_t link = FindOverlapNeighbour(static_cast<int>(i), d);
            if (link == kNoHotSpot)
                link = FindDirectionNeighbour(static_cast<int>(i), d);
            // A link to the spot itself makes OnKey stay there at an edge; kNoHotSpot would send
            // it on to the wider searches.
            hotSpots[i].links[d] = link == kNoHotSpot ? static_cast<int32_t>(i) : link;
        }
    }
}

bool CCursor::OnKey(HWND window, POINT point, int key)
{
    if (hotSpots.empty())
        return false;
    // A spot's own key comes first, so it takes precedence over the same key in the keys list.
    const int32_t own = FindHotSpotByKind(key);
    if (own != kNoHotSpot)
        return MoveTo(window, point, hotSpots[own].rect) && ClickLeft(window, key);
    const int32_t command = FindKey(key);
    if (command == kDecideKey)
        return ClickLeft(window, key);
    if (command == kCancelKey)
        return ClickRight(window, key);
    if (command == kNoHotSpot)
        return false;
    // Only the four arrows are left here, so command is a valid direction. The link fails when the
    // pointer is on no spot; then the nearest spot that way is tried, and at last the nearest
    // anywhere.
    int32_t target = GetHotSpotLink(FindHotSpotAt(point), command);
    if (target == kNoHotSpot)
        target = NearestHotSpotInDirection(point, command, false);
    if (target == kNoHotSpot)
        target = NearestHotSpot(point);
    return target != kNoHotSpot && MoveTo(window, point, hotSpots[target].rect);
}
