// Stand-ins for the engine-library services that the script engine calls and
// that are not built yet. Each logs "not implemented: NAME" once and gives a
// neutral value.
#pragma once

#include "platform/win32/Types.h"

class DSSound;

// Plays a sound file once at a volume in hundredths of a decibel: returns 0.
HRESULT PlaySoundFile(const char* path, LONG volume, DSSound** sound, DWORD flags, float gain);
