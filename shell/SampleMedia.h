// What the sample game plays of sound and movies before its scripts do: its
// music and its movie, each one call away for a key or menu command.
#pragma once

#include "platform/win32/Types.h"

// Track 1 of the music folder, intro then loop, at the music volume setting.
void PlaySampleMusic();

// "movie\sample" in the window, letterboxed, closed again at its end; false
// when it cannot play.
bool PlaySampleMovie(HWND window);
