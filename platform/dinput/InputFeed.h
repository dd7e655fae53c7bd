// The window's keyboard and mouse messages feed the DirectInput keyboard and
// mouse: what GetDeviceState returns is the state these messages built.
#pragma once

#include "platform/win32/Types.h"

namespace platform {

// Takes WM_KEYDOWN/UP and WM_SYSKEYDOWN/UP (scan code in lParam bits 16-23,
// extended-key flag in bit 24), WM_MOUSEMOVE (client x, y in lParam),
// WM_LBUTTON/RBUTTON/MBUTTON DOWN/UP and WM_MOUSEWHEEL (the signed delta in
// the high word of wParam). WM_KILLFOCUS, and WM_ACTIVATEAPP with wParam 0,
// release every key and button, presses not read yet included: their
// releases go to another window; WM_SETFOCUS too: the keys start afresh,
// though a press not read yet still reads pressed once. A key sent again as
// a repeat (previous-state bit set) before a read has seen it go up stays
// down. Other messages are ignored. Any thread.
void FeedInputMessage(UINT msg, WPARAM wParam, LPARAM lParam);

// The mouse buttons' changes no read has taken yet are settled unseen: the
// press that comes next brought the window to the front, and the one read
// with which the window swallows it must take that press (the changes before
// it belong to the time the window went behind).
void SettleMouseButtons();

// The key of a WM_KEYDOWN/WM_SYSKEYDOWN (its lParam) that the window turned
// into a command: the keyboard reads it as up, its press unseen, and its
// repeats (previous-state bit set) too, until a new press of the key. So a
// release lost with the focus, or one the screen put between two repeats,
// does not let the key's repeats in.
void WithholdKey(LPARAM lParam);
// Whether the message is a repeated WM_KEYDOWN/WM_SYSKEYDOWN of a withheld
// key.
bool IsWithheldRepeat(UINT msg, LPARAM lParam);

} // namespace platform
