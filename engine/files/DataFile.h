// Reading and writing whole data files by path. Reads look on disk first and
// then in the mounted archives; writes always go to disk and replace the file
// whole or not at all.
#pragma once

#include <string>

#include "platform/win32/Types.h"

// Reads the file into the buffer, or into a new one (LocalAlloc; the caller
// frees it with LocalFree) when none is given. With a buffer, `maximum` is the
// count to read; without, 0 reads the whole file and anything else at most
// that much. *count receives the bytes read. A missing file logs
// "File not found. : %s" and gives null.
void* ReadDataFile(const char* path, DWORD* count, DWORD maximum, void* buffer);

// The whole file as bytes, or nothing when it cannot be read (which
// ReadDataFile logs).
std::string ReadDataFileText(const char* path);

// Writes the buffer as the whole file, creating missing folders: a temporary
// file in the same folder, every byte written and flushed, then renamed over
// the old file. A failed write leaves the old file as it was. A null buffer
// makes an empty file.
bool WriteDataFile(const char* path, const void* buffer, DWORD count);

// Packs the data into a "ZF" block (a negative level is zlib's default) and
// writes it with WriteDataFile.
bool WriteCompressedDataFile(const char* path, const void* data, DWORD count, int level);

// Reads a file written by WriteCompressedDataFile and expands it into a new
// buffer (LocalFree). Null for a missing, damaged or under-12-byte file.
void* ReadCompressedDataFile(const char* path, DWORD* length);
