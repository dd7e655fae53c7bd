// The story scripts' music, sound-effect and movie commands. The music track
// playing is remembered in the script variable "MusicNo" (0 = none), so that
// a loaded game knows what plays; looping effects stay in a list of their own
// until _stopsound releases them.
#pragma once

#include "platform/win32/Types.h"

// Starts track number (music "bgm%02da"/"b") unless it is the one in
// "MusicNo"; volume is a percent of the MusicVolume setting.
void _playmusic(int number, int mode, int volume);
void _stopmusic();
// Plays "sound\" + file at a percent of the SoundVolume setting. A loop below
// 0 loops when a name is given, else plays once; 1 loops.
void _playsound(const char* file, const char* name, int volume, int loop);
// An empty name releases every looping effect; else the sound of that name.
void _stopsound(const char* name);
// Fades the named sound to a percent of the SoundVolume setting; nothing
// when no sound has that name.
void _fadesound(const char* name, int volume, double seconds);
// Fades the music to a percent of the MusicVolume setting, at once while
// skipping.
void _volume(int volume, double seconds);

// Opens and plays a movie (kAssetMovie); false when MovieSkip is on or the
// movie cannot play.
bool _playmovie(const char* file);
// True while a movie plays, false at once when MovieSkip is on.
bool _waitmovie();
void _stopmovie();
// The movie's event handler: the end of the movie closes it.
BOOL MovieEventCallback(long eventCode);
