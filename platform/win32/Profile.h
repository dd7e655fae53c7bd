// The INI profile functions over files named by game paths. The file is read
// on every call (there is no cache to flush), and a write replaces the whole
// file or leaves it as it was: it changes only its own key (or section) and
// keeps every other byte. Rules for names and values are those of
// ProfileText.
#pragma once

#include <cstddef>

#include "platform/win32/Types.h"

// The largest file the profile functions read; a larger one reads as empty
// and is never written. A loader of files that the profile functions also
// write refuses files past it, so that what it accepts can be written back.
constexpr size_t kMaxProfileFileSize = 16u << 20;

// The value of key in section, unquoted, or the default (trailing blanks
// dropped; null is "") when there is none. A null key lists the keys of the
// section and a null section the section names, each ending in NUL, with one
// more NUL after the last. At most size - 1 bytes are stored and the result
// is their count; a list that does not fit is cut and ends in two NULs, and
// the result is then size - 2.
DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                               LPCSTR fileName);

// The value read as a number: leading blanks, an optional "-", then decimal
// digits, or "0x" and hexadecimal digits; no digits give 0. The default when
// the key is missing.
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);

// Every non-blank line of the section as it stands (without the blanks at its
// ends), as a list like that of GetPrivateProfileStringA.
DWORD GetPrivateProfileSectionA(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR fileName);

// Sets key=value in the section: replaces the first line of the key, or adds
// one after the section's last line, or appends the section. A null value
// removes the key and a null key the whole section. All three null does
// nothing and succeeds. FALSE when the file cannot be written, and FALSE
// with the file kept (and a log line) when it exists but cannot be read or
// would grow past the limit: a write never replaces what it could not read,
// nor makes a file it could not read back. A file past the limit, or one
// that would grow past it, leaves ERROR_FILE_TOO_LARGE as the last error.
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);
