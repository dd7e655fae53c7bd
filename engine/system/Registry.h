// The game's settings in the current user's registry, below the product key
// "Software\<maker>\<product>" and an optional sub-key ("main", "custom",
// "voice"). Every operation returns 1 on success and 0 on any failure,
// leaving the caller's destination as it was and logging nothing: callers
// keep their built-in defaults.
#pragma once

#include <string>

#include "engine/system/Product.h"

#include "platform/win32/Registry.h"
#include "platform/win32/Types.h"


// Reads a value into buffer and reports its length through bytesRead (set to
// 0 first; may be null). A value longer than a non-zero size is not read.
// With size 0 the value is copied at whatever length it has, so size 0 is
// only for buffers that hold any value that name may carry: a DWORD
// destination passes 4, never 0.
int RegReadValue(const char* subkey, const char* name, void* buffer, DWORD size, DWORD* bytesRead);

// A text value of any length, up to its first zero byte or its end (a
// value stored without a terminator is taken whole). False when absent.
bool RegReadString(const char* subkey, const char* name, std::string* text);

// The value as an int32; 0 when it is absent or not exactly 4 bytes long.
int RegReadDword(const char* subkey, const char* name);

// Creates the key when needed and sets the value. Size 0 is derived from the
// type: REG_SZ the text and its terminator, REG_DWORD 4, REG_MULTI_SZ up to
// and including the first two zero bytes in a row; other types write nothing.
int RegWriteValue(const char* subkey, const char* name, DWORD type, const void* data, DWORD size);
int RegWriteDword(const char* subkey, const char* name, DWORD value);

// 1 only when a value was deleted.
int RegRemoveValue(const char* subkey, const char* name);
