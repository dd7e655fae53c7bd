// Dialogs on the screen: a QDialog built from the dialog's template, its
// widgets placed in dialog units of the template's font (a modeless one's in
// its controls' pixels). Clicks and Escape reach the dialog procedure through
// the message queue.
#pragma once

#include <string>

#include "platform/win32/Types.h"

class QWidget;

namespace platform::qt {

class GameWindow;

// Installed by the screen's start, removed by its stop. A child dialog lies
// inside the screen window findWindow answers for its parent (null: none).
void InstallDialogHost(GameWindow* (*findWindow)(HWND window));
void RemoveDialogHost();
// The program gave a control the keyboard; nothing when it is not shown.
void FocusShownControl(HWND control);

// What the user does to a shown dialog: presses a button, or closes it with
// Escape or the title bar. False when the dialog or button is not shown.
bool PressShownButton(HWND dialog, int id);
bool CloseShownDialog(HWND dialog);
bool PressEscapeInShownDialog(HWND dialog);
// A letter typed with no modifier, to the control that has the dialog's
// keyboard.
bool TypeInShownDialog(HWND dialog, char letter);
// A click of the mouse over a shown control's middle: the press and the
// release reach its window through the event loop, as the desktop's do.
// False when the control is not shown.
bool ClickShownControl(HWND dialog, int id);
// Drags the shown dialog's border to the size; false when it is not shown.
bool ResizeShownDialog(HWND dialog, int width, int height);
// The title a shown dialog displays (UTF-8); "" when it is not shown.
std::string ShownDialogTitle(HWND dialog);
// Whether a shown control has the keyboard: it is the focus widget of the
// window the keys go to.
bool HasKeyboardFocus(HWND dialog, int id);
// The text a shown control displays (UTF-8; a list's rows one a line, the
// columns apart by tabs); "" when it is not shown.
std::string ShownControlText(HWND dialog, int id);
// The widget showing a control, for tests that act on it; null when it is
// not shown.
QWidget* ShownControlWidget(HWND dialog, int id);
// Where a shown control lies in its dialog, in pixels.
bool ShownControlRect(HWND dialog, int id, RECT* rect);
// The tool tip shown last and still up, or null.
HWND ShownToolTip();
// Where a child dialog lies in its parent's client area while it is a
// visible widget inside the parent's window on the screen.
bool ShownInParent(HWND dialog, RECT* clientRect);
// Whether the game view of a window on the screen is shown (nothing covers it).
bool IsGameViewShown(HWND window);
// Where a shown top-level window (a game window or a dialog) lies on the
// screen with its frame, and where a shown window (one of those, or a
// dialog's control) has its client area on the screen. False when it is not
// shown.
bool ShownFrameRect(HWND window, RECT* rect);
bool ShownClientRect(HWND window, RECT* rect);
// Whether the desktop keeps a shown top-level window above another (it is
// that one's transient).
bool IsKeptAbove(HWND window, HWND owner);
// The desktop activates a shown top-level window (a click on it, or the
// keyboard falling back to it); false when it is not shown.
bool ActivateOnScreen(HWND window);

} // namespace platform::qt
