// What the player does to a waiting page: show or hide the window, dismiss
// the page.
#pragma once

#include <cstdint>

// Shows (or hides) the message window with a fade; the indicator and the
// window-shown bit follow.
void ShowMessageWindow(bool show);
// The page is done: no lines, no wait, the text planes cleared, the voice
// stopped when VoiceSkip is on, the pointer back to its plain kind.
void DismissPage();
// Whole milliseconds of a frame: at least 1 for any dt > 0, 0 otherwise.
uint32_t FrameMilliseconds(double dt);
