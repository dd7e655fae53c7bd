// Keys and pad on the message window's buttons: step between them, press
// one, or leave the row, while a shown page waits for the player.
#include <climits>

#include "engine/sound/DSMovie9.h"
#include "platform/dinput/DInput.h"
#include "platform/win32/Pointer.h"
#include "script/story/MessageWindowState.h"
#include "script/story/StoryInput.h"
#include "script/story/StoryScene.h"
#include "script/story/StoryShell.h"
#include "core/MenuSound.h"
#include "script/story/WindowWidgets.h"
#include "core/CursorState.h"
#include "core/SystemMenuServices.h"

namespace {

constexpr int kActionDecide = 4;
constexpr int kActionCancel = 5;

enum Code { kNone, kDecide, kNext, kPrevious, kLeave };

RepeatTimer g_buttonRepeat;

// Keys count only on a fully shown page with text that waits for the player, with no auto or skip
// mode, movie, menu, backlog or link choice in the way.
bool Ready()
{
    return g_WaitingForPlayer != 0 && g_AutoMode == 0 && g_SkipMode == 0 && g_MessageShown != 0 &&
           g_MessageFadeTime <= 0.0f && g_MessageLineCount > 0 && !IsMoviePlaying() &&
           !GetSystemMenuServices().IsSystemMenuOpen() && !IsBacklogOpen() && !IsLinkListShown();
}

// Decide wins over leave, and leave over the directions. The first two react to the press itself,
// while the directions are read as held, which lets the repeat timer step on.
Code ReadCode()
{
    const int threshold = PadStickThreshold();
    if (IsKeyPressed(DIK_RETURN) || IsKeyPressed(DIK_NUMPADENTER) || IsActionKeyPressed(kActionDecide) ||
        IsActionPadPressed(kActionDecide))
        return kDecide;
    if (IsKeyPressed(DIK_ESCAPE) || IsKeyPressed(DIK_BACK) || IsActionKeyPressed(kActionCancel) ||
        IsActionPadPressed(kActionCancel))
        return kLeave;
    if (IsKeyDown(DIK_RIGHT) || PadStickX() >= threshold)
        return kNext;
    if (IsKeyDown(DIK_LEFT) || PadStickX() <= -threshold)
        return kPrevious;
    return kNone;
}

POINT Centre(const RECT& rect) { return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }

int ButtonAt(POINT point)
{
    // Right and bottom edges are excluded, so buttons that touch do not share a pixel.
    for (int i = 0; i < kButtonCount; ++i) {
        RECT rect;
        if (GetButtonRect(i, &rect) && point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
            point.y < rect.bottom)
            return i;
    }
    return kNoButton;
}

int NearestButton(POINT point)
{
    int nearest = kNoButton;
    long long best = LLONG_MAX;
    for (int i = 0; i < kButtonCount; ++i) {
        RECT rect;
        if (!GetButtonRect(i, &rect))
            continue;
        const POINT c = Centre(rect);
        const long long dx = c.x - point.x;
        const long long dy = c.y - point.y;
        // Compares squared distances, which needs no root. On a tie the lower index stays, because
        // the test is strict.
        if (dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            nearest = i;
        }
    }
    return nearest;
}

void MovePointerTo(int button)
{
    RECT rect;
    if (!GetButtonRect(button, &rect))
        return;
    POINT screen = Centre(rect);
    // Without a window the client coordinates are used as they are.
    if (HWND window = GetStoryShell().MainWindow(); window != nullptr)
        ClientToScreen(window, &screen);
    // Moves the real pointer and sets no button state; MessageWindowInput highlights the button
    // once the pointer is reported over it.
    SetCursorPos(screen.x, screen.y);
    SetCursorKind(1);
}

} // namespace

void WindowButtonKeys(POINT cursor, bool inside, double dt, bool* busy)
{
    // A blocked frame still feeds the timer, with kNone, so a direction held through it counts as
    // released.
    const Code code = *busy || !Ready() ? kNone : ReadCode();
    const Code fired = static_cast<Code>(g_buttonRepeat.Update(dt, code));
    if (fired == kNone)
        return;
    const int over = inside ? ButtonAt(cursor) : kNoButton;
    bool insideClient = inside;
    if (over != kNoButton) {
        switch (fired) {
        case kLeave:
            MoveCursorOffButton(cursor, &insideClient);
            PlayMenuSound("se002");
            break;
        case kDecide:
            if (GetCursorKind() != 0 && RunWindowButton(over, true))
                *busy = true;
            // The pointer leaves the button whether or not the action succeeded.
            MoveCursorOffButton(cursor, &insideClient);
            break;
        // The row does not wrap: on the last button, next just centres the pointer on it again.
        case kNext: MovePointerTo(over < kButtonCount - 1 ? over + 1 : over); break;
        case kPrevious: MovePointerTo(over > 0 ? over - 1 : over); break;
        case kNone: break;
        }
        *busy = true;
        return;
    }
    // Off the buttons, decide and leave are not used here and `busy` stays as it was, so
    // OpenMenuByKey can still take the cancel key.
    if (fired != kNext && fired != kPrevious)
        return;
    // From inside the window the first step goes to the nearest button. From outside, next starts
    // at the first button and previous at the last.
    int target = inside ? NearestButton(cursor) : kNoButton;
    if (target == kNoButton)
        target = fired == kNext ? 0 : kButtonCount - 1;
    MovePointerTo(target);
    *busy = true;
}
