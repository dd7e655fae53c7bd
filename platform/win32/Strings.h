// String helpers for the game's CP932 (Shift-JIS) text: a double-byte
// character is a lead byte followed by a trail byte, and the trail byte may
// look like an ASCII letter or '\', so text is always walked by characters.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/win32/Types.h"

// Lead bytes of CP932: 0x81-0x9F and 0xE0-0xFC.
BOOL IsDBCSLeadByte(BYTE byte);

// The next character; stays on the terminating NUL, also when a lead byte is
// the last byte before it.
LPSTR CharNextA(LPCSTR text);

// The start of the character before current, never before start.
LPSTR CharPrevA(LPCSTR start, LPCSTR current);

int lstrlenA(LPCSTR text);

// Both answer -1, 0 or 1; a null string sorts before every other string.
int lstrcmpA(LPCSTR a, LPCSTR b);
int lstrcmpiA(LPCSTR a, LPCSTR b);

// Copies at most maxLength - 1 bytes and always terminates; a double-byte
// character that does not fit whole is left out rather than cut in two.
LPSTR lstrcpynA(LPSTR destination, LPCSTR source, int maxLength);

// Change ASCII letters in place and return the text; bytes of double-byte
// characters are left alone. A "pointer" whose high bits are zero is a single
// character in its low byte, and the changed character comes back the same way.
LPSTR CharUpperA(LPSTR text);
LPSTR CharLowerA(LPSTR text);

// Case-insensitive comparison of two CP932 byte ranges: single-byte letters
// are folded, double-byte characters compare whole. Negative, 0 or positive.
int CompareCp932NoCase(const char* a, size_t aLength, const char* b, size_t bLength);

// File-name patterns: '*' matches any run of characters (also none), '?'
// exactly one character, any other character itself, single-byte letters in
// either case. Both texts are walked by characters, so a trail byte never
// matches on its own.
// Walked by bytes instead, '*' matches any run of bytes and '?' one byte, so
// "??" matches a double-byte character; a byte that trails a lead byte of
// the name is still no letter and compares as it is.
enum class WildcardUnit { Character, Byte };
bool MatchWildcard(std::string_view pattern, std::string_view name, WildcardUnit unit = WildcardUnit::Character);
