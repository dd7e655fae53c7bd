// Turns Qt's input events on the game view into the window messages the
// game's window procedure and DirectInput read.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/qt/KeyMapping.h"
#include "platform/win32/Types.h"

class QKeyEvent;
class QMouseEvent;
class QWheelEvent;

namespace platform::qt {

void PostKeyEvent(HWND window, const QKeyEvent& event, bool pressed);
// The key's window message (WM_SYSKEYDOWN/UP with Alt held, for F10 and for
// Alt itself), to the game and to DirectInput. A release that is part of
// an auto-repeat posts nothing: Windows repeats the press alone. A press at
// the time (the event's time stamp, 0: none) of the key's last release is a
// repeat too, flagged or not.
void PostKey(HWND window, const WindowsKey& key, bool pressed, bool autoRepeat, uint64_t time);
// The client coordinates the game sees for a position on the view: the
// game's picture is stretched over the whole view (full screen keeps the
// desktop's mode), so positions scale from the view's size to the client
// size the game asked for. An empty size means the view's own.
POINT ViewToClient(double x, double y, SIZE view, SIZE client);
// The position on the view that shows a client pixel: the inverse of
// ViewToClient, which takes it back to that pixel.
POINT ClientToView(POINT point, SIZE view, SIZE client);
// The buttons whose messages the game gets: left, right and middle.
bool IsGameButton(const QMouseEvent& event);
void PostMouseMove(HWND window, const QMouseEvent& event, POINT client);
// A move to the client pixel where the pointer rests, with the buttons and
// modifiers held now, for the game's window alone: the pointer itself did
// not move, so DirectInput's mouse sees no motion.
void PostPointerRest(HWND window, POINT client);
void PostMouseButton(HWND window, const QMouseEvent& event, POINT client, bool pressed, bool doubleClick);
void PostMouseWheel(HWND window, const QWheelEvent& event);
// The window was activated or deactivated (the keyboard moving between the
// window's own widgets is neither). Activated, the keys start afresh with
// the modifiers the desktop reports held; deactivated, every key goes up.
void PostActivation(HWND window, bool active);
// The press about to be posted is the click that brought the program to the
// front: the window hears that it was activated by a click, and the buttons'
// unread changes settle, so that the one read with which the window swallows
// the click takes its press.
void PostClickActivation(HWND window);
void PostApplicationActivation(HWND window, bool active);
// The window got the keyboard back (from another window, from a menu):
// releases may have gone elsewhere meanwhile (and X sends no press for a key
// held on), so
// every key goes up, for the window and DirectInput alike (WM_SETFOCUS; a
// withheld key stays withheld), and the held ones go down again as repeats.
void StartKeysAfresh(HWND window, const std::vector<WindowsKey>& held);
// Shift, Ctrl and Alt as the desktop reports them held now.
std::vector<WindowsKey> HeldModifierKeys();

} // namespace platform::qt
