// The backlog's input of a frame: the thumb drag, one code from the
// buttons, the wheel, the keys or the pad (fired at once, then repeated
// while held), the row under the pointer and the voice replay.
#include <algorithm>

#include "platform/dinput/DInput.h"
#include "script/story/Backlog.h"
#include "script/story/BacklogVoice.h"
#include "script/story/MessageRecord.h"
#include "script/story/MessageWindowState.h"
#include "script/story/StoryInput.h"
#include "script/story/StoryScene.h"
#include "core/MenuSound.h"
#include "core/CursorState.h"
#include "core/SystemMenuServices.h"

namespace {

constexpr int kActionDecide = 4;
constexpr int kActionCancel = 5;
// The wheel does not advance the text this long after it closed the backlog.
constexpr double kWheelBlockSeconds = 0.5;

enum Code { kNone, kUp, kDown, kPageUp, kPageDown, kHome, kEnd, kClose };
// ButtonCode uses these as indexes into its table of codes, so the two orders must match.
enum Control { kNoControl, kUpButton, kDownButton, kTrackAbove, kTrackBelow };

struct BacklogKeys {
    RepeatTimer repeat;
    int heldControl = kNoControl; // the control the left button went down on
};

BacklogKeys g_keys;

// The buttons come first because the track runs under them: with a picture 64 high and the area's
// top at 0, the up button covers 0 to 31 and the track starts at 16.
Control ControlAt(const BacklogView& view, POINT cursor)
{
    if (view.upButton.Hit(cursor))
        return kUpButton;
    if (view.downButton.Hit(cursor))
        return kDownButton;
    if (view.scrollBar.AboveThumb(cursor))
        return kTrackAbove;
    if (view.scrollBar.BelowThumb(cursor))
        return kTrackBelow;
    return kNoControl;
}

// The left button on a control: its code while it stays on the control it
// went down on. *newPress tells a press of this frame.
Code ButtonCode(const BacklogView* view, POINT cursor, bool* newPress)
{
    *newPress = false;
    if (view == nullptr || view->open == 0 || !IsMouseButtonDown(0)) {
        g_keys.heldControl = kNoControl;
        return kNone;
    }
    const Control control = ControlAt(*view, cursor);
    // Only a press sets the control. Sliding off it gives no code and sliding back resumes it,
    // while a press begun elsewhere does nothing when it reaches a control.
    if (IsMouseButtonPressed(0)) {
        g_keys.heldControl = control;
        *newPress = control != kNoControl;
    }
    if (control == kNoControl || control != g_keys.heldControl)
        return kNone;
    constexpr Code codes[] = {kNone, kUp, kDown, kPageUp, kPageDown};
    return codes[control];
}

// Movement keys count while held, closing ones only when pressed and with the backlog open. The
// first match wins, so End goes before Home. Movement codes are given for a closed backlog too,
// since ScrollBack may open it.
Code KeyCode(bool open)
{
    const struct {
        int key;
        Code code;
    } keys[] = {{DIK_END, kEnd}, {DIK_HOME, kHome}, {DIK_NEXT, kPageDown},
                {DIK_PRIOR, kPageUp}, {DIK_DOWN, kDown}, {DIK_UP, kUp}};
    for (const auto& entry : keys)
        if (IsKeyDown(entry.key))
            return entry.code;
    if (open && (IsKeyPressed(DIK_ESCAPE) || IsKeyPressed(DIK_BACK) || IsActionKeyPressed(kActionCancel)))
        return kClose;
    const int threshold = PadStickThreshold();
    if (PadStickY() <= -threshold)
        return kUp;
    if (PadStickY() >= threshold)
        return kDown;
    if (open && IsActionPadPressed(kActionCancel))
        return kClose;
    return kNone;
}

void Act(Code code, bool byMouse, bool firstStep)
{
    // The mouse moves the page by one record and leaves the highlight on its row; keys and pad
    // move the highlight first and scroll at the edge.
    const int step = byMouse ? 1 : 0;
    switch (code) {
    case kClose: CloseBacklog(); break;
    case kHome: ScrollBack(3); break;
    case kPageUp: ScrollBack(2); break;
    case kUp: ScrollBack(step); break;
    case kEnd: ScrollForward(3, firstStep); break;
    case kPageDown: ScrollForward(2, firstStep); break;
    case kDown: ScrollForward(step, firstStep); break;
    case kNone: break;
    }
}

bool DecideInput(bool onRow)
{
    return (onRow && IsMouseButtonPressed(0)) || IsKeyPressed(DIK_RETURN) || IsKeyPressed(DIK_NUMPADENTER) ||
           IsActionKeyPressed(kActionDecide) || IsActionPadPressed(kActionDecide);
}

// The row under the pointer takes the highlight; a click or the decide
// input replays the highlighted message's voices.
void RowInput(BacklogView& view, POINT cursor, bool inside, bool* busy)
{
    // A pointer at rest must not take the highlight back after the keys have moved it, so only
    // movement or a click counts. lastCursor starts at INT_MAX, which makes the first frame count
    // as movement.
    const bool moved = cursor.x != view.lastCursor.x || cursor.y != view.lastCursor.y;
    view.lastCursor = cursor;
    const int row = inside ? GetBacklogRowAt(cursor) : -1;
    const bool onRow = view.RowShowsRecord(row);
    if (onRow && (moved || IsMouseButtonPressed(0)) && row != view.highlight) {
        view.highlight = row;
        PlayMenuSound("se004");
    }
    // A click has already moved the highlight to its row above, so it replays the message clicked
    // on.
    if (DecideInput(onRow) && view.RowShowsRecord(view.highlight)) {
        GetBacklogVoices().ReplayBacklogVoices(view.position + static_cast<size_t>(view.highlight));
        *busy = true;
    }
    if (onRow && HasPlayableVoice(g_MessageLog.records[view.position + static_cast<size_t>(row)]))
        SetCursorKind(2);
}

} // namespace

void BacklogInput(POINT cursor, bool inside, double dt, bool* busy)
{
    // Runs ahead of the returns below, so the fade goes on while something else has the input.
    if (BacklogView* view = GetBacklogView())
        view->fade = std::max(0.0, view->fade - dt);
    if (*busy || GetSystemMenuServices().IsSystemMenuOpen())
        return;
    const bool wasOpen = IsBacklogOpen();
    if (!wasOpen && (g_WaitingForPlayer == 0 || g_MessageShown == 0 || g_MessageLog.records.empty() ||
                     IsLinkListShown()))
        return;
    BacklogView* view = GetBacklogView();
    if (wasOpen) {
        int position = -1;
        // A drag uses up the frame's input. The new position is stored directly instead of through
        // MoveTo, so it makes no sound and the highlight keeps its row; -1 means no change.
        if (view->scrollBar.Drag(&position, cursor, IsMouseButtonDown(0))) {
            if (position >= 0) {
                view->position = static_cast<size_t>(position);
                LayoutBacklogWidgets(*view);
            }
            return;
        }
    }
    bool newPress = false;
    Code code = ButtonCode(view, cursor, &newPress);
    bool byMouse = code != kNone;
    if (code == kNone && MouseWheel() != 0) {
        code = MouseWheel() > 0 ? kUp : kDown;
        byMouse = true;
    }
    if (code == kNone)
        code = KeyCode(wasOpen);
    // Read before Update is given the new code. A code equal to the timer's last one is a repeat,
    // and ScrollForward does not close the backlog on it.
    const bool firstStep = code != g_keys.repeat.lastCode;
    Act(static_cast<Code>(g_keys.repeat.Update(dt, code)), byMouse, firstStep);

    const bool nowOpen = IsBacklogOpen();
    if (wasOpen && nowOpen && newPress)
        PlayMenuSound("se001");
    if (wasOpen && !nowOpen) {
        PlayMenuSound("se002");
        g_WheelBlockTime = kWheelBlockSeconds;
        *busy = true;
    }
    if (!wasOpen && nowOpen)
        PlayMenuSound("se001");
    // The view is fetched again because Act may have created or replaced it.
    if (nowOpen && !*busy)
        RowInput(*GetBacklogView(), cursor, inside, busy);
}
