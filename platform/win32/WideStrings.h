// Conversion of the game's CP932 text to UTF-16, for the interfaces that take
// wide strings.
#pragma once

#include "platform/win32/Types.h"

// The program's ANSI code page: CP932.
constexpr UINT CP_ACP = 0;

// Converts bytes of text (-1: up to and with its NUL) to UTF-16. With
// wideCount 0 answers the characters needed; else writes at most wideCount
// and answers how many, or 0 when they do not fit. Only CP_ACP is known.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int bytes, LPWSTR wide, int wideCount);
