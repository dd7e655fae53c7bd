// The toolkit's reading of the input state: the key a frame gives (from the
// keyboard, the key configuration and the pad), the key repeat, and the
// mouse regions of a window's scroll arrows and thumb.
#pragma once

#include <cstdint>

#include "platform/win32/Types.h"

class DIApplication;
class GuiWindow;

enum GuiMouseRegion : int32_t {
    kGuiRegionNone = 0,
    kGuiRegionUpArrow = 1,
    kGuiRegionDownArrow = 2,
    kGuiRegionThumb = 3,
};

// The DIK_ code of the frame's key from the keyboard and the pad, 0 for none:
// Up, Down, Page Up, Page Down, Enter, numeric Enter, Esc, Backspace or Space,
// overridden by the configured decide, cancel, up and down keys, then by the
// pad's stick and its decide and cancel buttons.
int32_t ReadGuiKey(const DIApplication& input);

// Whether a held key fires this frame: a new key at once, the same key again
// after the repeat delay and then every repeat interval, Enter only once.
// Keeps the key and its timer in the toolkit's state.
bool FireGuiKeyRepeat(int32_t key, double elapsed, const DIApplication* input);

// Which of the window's scroll parts holds the point (later parts win).
GuiMouseRegion GetGuiMouseRegion(const GuiWindow& window, POINT point);

bool IsPointInRect(const RECT& rect, POINT point);
