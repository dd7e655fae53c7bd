// Stand-ins for the engine-library services that the script engine calls and
// that are not built yet: the file layer (asset paths, reading and writing
// data files) and playing a sound file. The file layer here knows only the
// asset kinds the script engine uses and reads loose files below the
// program folder; the real one replaces this file whole.
#pragma once

#include "platform/win32/Types.h"

struct DataFileFind;
class DSSound;

// The path of an asset: kinds 6 (saves, in the documents folder), 11
// (scripts) and 13 (sounds); one static buffer, overwritten by the next
// call. Other kinds leave the buffer as it was.
char* MakeDataPath(int kind, ...);

// 1 when the data file exists; `find` and `fromPack` are not filled.
BOOL FindDataFile(const char* path, DataFileFind* find, int* fromPack);

// Reads the file (at most maxBytes when not 0) into `buffer`, or into a new
// one that the caller frees with LocalFree; null, with the log line
// "File not found. : %s", when it is missing.
BYTE* ReadDataFile(const char* path, DWORD* size, DWORD maxBytes, BYTE* buffer);

// Creates the file anew with the bytes, making its folders.
BOOL WriteDataFile(const char* path, const void* bytes, DWORD count);

void* LocalFree(void* memory);

// Not built: logs once and returns 0.
HRESULT PlaySoundFile(const char* path, LONG volume, DSSound** sound, DWORD flags, float gain);
