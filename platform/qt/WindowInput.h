// Turns Qt's input events on the game view into the window messages the
// game's window procedure and DirectInput read.
#pragma once

#include "platform/win32/Types.h"

class QKeyEvent;
class QMouseEvent;
class QWheelEvent;

namespace platform::qt {

void PostKeyEvent(HWND window, const QKeyEvent& event, bool pressed);
// Client coordinates are the event's position in the game view.
void PostMouseMove(HWND window, const QMouseEvent& event);
void PostMouseButton(HWND window, const QMouseEvent& event, bool pressed, bool doubleClick);
void PostMouseWheel(HWND window, const QWheelEvent& event);
// The application or the view lost or won the keyboard and mouse.
void PostActivation(HWND window, bool active, bool byClick);
void PostApplicationActivation(HWND window, bool active);

} // namespace platform::qt
