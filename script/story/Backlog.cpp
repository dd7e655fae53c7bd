/*
 * Keeps the one view of the message log and moves it through the records. g_view is created on
 * opening, stays after CloseBacklog with open at 0 so that it can fade out, and is dropped by
 * DrawBacklog when the fade ends. Opening hides the message window, its indicator and the focused
 * toolkit window, and saves in the view what closing has to put back. Scrolling goes through
 * MoveTo, which lays the widgets out again, so the buttons and the thumb keep up with the
 * position.
 */
#include "script/story/Backlog.h"

#include <algorithm>
#include <memory>

#include "engine/gui/GuiWindow.h"
#include "engine/sound/DSMovie9.h"
#include "script/story/MessageRecord.h"
#include "script/story/MessageWindowState.h"
#include "script/story/SkipAuto.h"
#include "script/story/StoryNeighbours.h"
#include "core/MenuSound.h"
#include "script/story/WindowWidgets.h"
#include "core/GameMode.h"
#include "core/ScreenLayout.h"
#include "core/Settings.h"
#include "core/SystemMenuServices.h"

namespace {

std::unique_ptr<BacklogView> g_view;

// The input pause after the backlog opens or closes.
constexpr double kBacklogInputPause = 0.2;
// The right edge of the game area holds the scroll bar, not rows.
constexpr int kScrollBarMargin = 33;

size_t RecordCount() { return g_MessageLog.records.size(); }

// The highest position that still fills the page: 10 records give 6, showing records 6 to 9; four
// or fewer give 0.
size_t LastPosition() { return RecordCount() > kBacklogRows ? RecordCount() - kBacklogRows : 0; }

// -1 for an empty log; MoveTo and OpenBacklogAt raise it to 0 for the highlight.
int LastFilledRow() { return static_cast<int>(std::min<size_t>(RecordCount(), kBacklogRows)) - 1; }

// Hides the toolkit window that has the focus while the backlog covers it.
void HideFocusedWindow(BacklogView& view)
{
    GuiWindow* focused = GetFocusedGuiWindow();
    // A window already hidden is not recorded, or closing the backlog would show it though
    // something else had hidden it.
    if (focused == nullptr || focused->HasFlag(GUIWND_HIDDEN))
        return;
    focused->m_flags |= GUIWND_HIDDEN;
    view.hiddenWindows.emplace_back(focused);
}

void ShowHiddenWindows(BacklogView& view)
{
    GuiWindow* last = nullptr;
    for (const GuiWindowRef& hidden : view.hiddenWindows) {
        GuiWindow* window = hidden.Get();
        if (window == nullptr)
            continue;
        window->m_flags &= ~GUIWND_HIDDEN;
        last = window;
    }
    view.hiddenWindows.clear();
    if (last != nullptr)
        FocusGuiWindow(last);
}

// Where ScrollBack may open a closed backlog.
bool MayOpenByScrolling()
{
    return g_WaitingForPlayer != 0 && g_MessageShown != 0 && g_GameMode == MODE_ADV && !IsMoviePlaying() &&
           !GetSystemMenuServices().IsSystemMenuOpen() && g_SystemFlags[5] == 0 && RecordCount() != 0;
}

// Moves the view; "se004" when something changed.
void MoveTo(BacklogView& view, size_t position, int highlight)
{
    // Only the highlight is limited here; the callers keep position within 0..LastPosition().
    highlight = std::clamp(highlight, 0, std::max(0, LastFilledRow()));
    if (position == view.position && highlight == view.highlight)
        return;
    view.position = position;
    view.highlight = highlight;
    LayoutBacklogWidgets(view);
    PlayMenuSound("se004");
}

} // namespace

bool BacklogView::RowShowsRecord(int row) const
{
    // The row is tested for being negative before the cast, since -1, which GetBacklogRowAt
    // returns for no row, would become a huge size_t.
    return row >= 0 && row < kBacklogRows && position + static_cast<size_t>(row) < RecordCount();
}

BacklogView* GetBacklogView() { return g_view.get(); }

// The up button only while older records exist; the thumb at the position
// among all positions.
void LayoutBacklogWidgets(BacklogView& view)
{
    const BacklogFrame& frame = GetBacklogFrame();
    view.upButton.SetVisible(view.position > 0, true, g_ScreenRect, frame);
    view.downButton.SetVisible(true, false, g_ScreenRect, frame);
    view.scrollBar.SetRange(static_cast<int>(view.position), static_cast<int>(LastPosition()), g_ScreenRect, frame);
}

bool OpenBacklogAt(bool atStart)
{
    if (g_view != nullptr) {
        if (g_view->open != 0 || g_view->fade > 0.0)
            return false; // open already, or still fading out
        // The fade has run out but no draw has dropped the view yet.
        g_view.reset();
    }
    g_AutoMode = 0;
    if (g_MsgSkipLowCancel == 0)
        g_SkipMode = 0;
    g_WaitMs = 0;
    RefreshButtonStates();
    ShowIndicator();

    ForgetBacklogRows(); // the records may have changed since the last view
    g_view = std::make_unique<BacklogView>();
    BacklogView& view = *g_view;
    view.position = atStart ? 0 : LastPosition();
    view.highlight = atStart ? 0 : std::max(0, LastFilledRow());
    view.fade = MessageFadeStart();
    LayoutBacklogWidgets(view);
    g_InputBlockTime = kBacklogInputPause;
    HideFocusedWindow(view);
    // Saved before the flag is cleared below, because CloseBacklog shows the message window again
    // only if it was shown here.
    view.savedShown = g_MessageShown != 0 ? 1 : 0;
    if (g_MessageShown != 0) {
        g_MessageShown = 0;
        g_MessageFadeTime = MessageFadeStart();
    }
    view.savedIndicator = (g_MessageWindowFlags & kWindowShown) != 0 ? 1 : 0;
    SetIndicatorVisible(false);
    if (g_VoiceSkip != 0)
        StopStoryVoice();
    return true;
}

void OpenBacklog()
{
    if (!IsBacklogOpen())
        RunWindowButton(2, true);
}

void CloseBacklog()
{
    if (!IsBacklogOpen())
        return;
    BacklogView& view = *g_view;
    view.open = 0;
    if (view.savedShown != 0) {
        g_MessageShown = 1;
        g_MessageFadeTime = MessageFadeStart();
    }
    if (view.savedIndicator != 0)
        SetIndicatorVisible(true);
    g_InputBlockTime = kBacklogInputPause;
    ShowHiddenWindows(view);
    view.scrollBar.dragStart = INT_MAX;
    // The clock starts anew; DrawBacklog reads it the other way round once open is 0, so the
    // picture goes from full to nothing.
    view.fade = MessageFadeStart();
}

bool IsBacklogOpen() { return g_view != nullptr && g_view->open != 0; }

bool IsBacklogRowValid(int row) { return IsBacklogOpen() && g_view->RowShowsRecord(row); }

// Rows have equal whole-pixel heights: in an area 602 high each is 150, y 320 from the top gives
// row 2, and the last two pixels would give 4 and so return -1.
int GetBacklogRowAt(POINT point)
{
    const RECT& area = g_ScreenRect;
    const int rowHeight = (area.bottom - area.top) / kBacklogRows;
    if (rowHeight <= 0 || point.x < area.left || point.x >= area.right - kScrollBarMargin || point.y < area.top ||
        point.y >= area.bottom)
        return -1;
    const int row = (point.y - area.top) / rowHeight;
    return row < kBacklogRows ? row : -1;
}

// Unlike CloseBacklog this restores nothing saved in the view.
void DeleteBacklogView() { g_view.reset(); }

void ScrollBack(int kind)
{
    // The step that opens the backlog does not also scroll it.
    if (!IsBacklogOpen()) {
        if (MayOpenByScrolling())
            OpenBacklogAt(kind == 3);
        return;
    }
    BacklogView& view = *g_view;
    switch (kind) {
    case 0:
        if (view.highlight > 0)
            MoveTo(view, view.position, view.highlight - 1);
        else if (view.position > 0)
            MoveTo(view, view.position - 1, 0);
        break;
    case 1:
        if (view.position > 0)
            MoveTo(view, view.position - 1, view.highlight);
        break;
    // The position is unsigned, so it is compared before subtracting: 5 goes to 2, while 2 goes to
    // 0 rather than wrapping.
    case 2: MoveTo(view, view.position > 3 ? view.position - 3 : 0, view.highlight); break;
    case 3: MoveTo(view, 0, 0); break;
    default: break;
    }
}

void ScrollForward(int kind, bool firstStep)
{
    if (!IsBacklogOpen())
        return;
    BacklogView& view = *g_view;
    const size_t last = LastPosition();
    const bool atEnd = view.position >= last;
    switch (kind) {
    case 0:
        if (view.highlight < LastFilledRow())
            MoveTo(view, view.position, view.highlight + 1);
        else if (!atEnd)
            MoveTo(view, view.position + 1, view.highlight);
        else if (firstStep)
            CloseBacklog();
        break;
    case 1:
    case 2:
        // A jump of three stops at the last page, from 5 to 6 when that is 6; only a step that
        // starts there can close.
        if (!atEnd)
            MoveTo(view, std::min(last, view.position + (kind == 1 ? 1 : 3)), view.highlight);
        else if (firstStep)
            CloseBacklog();
        break;
    case 3: MoveTo(view, last, LastFilledRow()); break;
    default: break;
    }
}
