// The backlog window: the messages shown since the last story reset, four
// at a time over the story scene, paged with the wheel, keys, pad, its
// buttons and scroll bar, with the voices of a message replayed on a click.
// The records themselves are g_MessageLog (MessageRecord.h).
#pragma once

#include <climits>
#include <cstddef>
#include <vector>

#include "engine/gui/GuiWindow.h"
#include "platform/win32/Types.h"
#include "script/story/BacklogWidgets.h"

constexpr int kBacklogRows = 4;

// Exists while the window is open or fading out.
struct BacklogView {
    size_t position = 0; // the first record shown
    int highlight = 0;   // row 0..3
    BYTE open = 1;       // 0 while fading out
    double fade = 0.0;   // fade clock, counted down to 0
    BacklogButton upButton;
    BacklogButton downButton;
    ScrollBar scrollBar;
    POINT lastCursor{INT_MAX, INT_MAX};
    BYTE savedShown = 0;     // the message window was shown
    BYTE savedIndicator = 0; // the window-shown bit was set
    std::vector<GuiWindowRef> hiddenWindows;

    // Whether row 0..3 shows a record.
    bool RowShowsRecord(int row) const;
};

// The view, or null.
BacklogView* GetBacklogView();

// Opens at the first record (Home) or at the newest page; false (nothing
// done) while it is open or a view still fades out.
bool OpenBacklogAt(bool atStart);
// What the window button and the menu command do: the newest page.
void OpenBacklog();
void CloseBacklog();
bool IsBacklogOpen();
bool IsBacklogRowValid(int row);
// The row 0..3 under a point of the game area (its right 33 pixels are the
// scroll bar's), or -1.
int GetBacklogRowAt(POINT point);
// Drops the view at once (a story reset).
void DeleteBacklogView();

// Toward older records: 0 the highlight up a row (scrolling on the top
// row), 1 one record, 2 three records, 3 the first record. A closed backlog
// opens when it may.
void ScrollBack(int kind);
// Toward newer records, mirrored (3: the newest page, highlight on its last
// row); a first step past the newest record closes the backlog (a held
// key's repeats stop there).
void ScrollForward(int kind, bool firstStep = true);

// One frame of the backlog's input (from AdvUpdate).
void BacklogInput(POINT cursor, bool inside, double dt, bool* busy);
void DrawBacklog();
// Releases the font and the picture the drawing keeps (message window release).
void ReleaseBacklogDrawing();
// The rows are laid out again at the next draw (the records changed).
void ForgetBacklogRows();

// The records shown and the one being built, to the log.
void DumpBacklog();

// The picture the widgets are cut from, loaded on first use with a device;
// empty (no widgets) without one.
const BacklogFrame& GetBacklogFrame();
// The widgets follow the view's position.
void LayoutBacklogWidgets(BacklogView& view);
