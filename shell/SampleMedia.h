// What the sample game shows of sound, movies and sprites before its scripts
// do: its music and its movie, each one call away for a key or menu command,
// and its walking figure.
#pragma once

#include "platform/win32/Types.h"

// Track 1 of the music folder, intro then loop, at the music volume setting.
void PlaySampleMusic();

// "movie\sample" in the window, letterboxed, closed again at its end; false
// when it cannot play.
bool PlaySampleMovie(HWND window);

// The sample's figure ("sprite\\figure") walking beside the menu, in the
// frame's sprite group; nothing when the data has no such sprite.
void ShowSampleFigure();
