// The program's version record and path. Linux executables carry no version
// resource, so the record is compiled in (engine/Version.cpp).
#pragma once

#include "platform/win32/Types.h"

// Each version is four 16-bit numbers: MS holds the first two (high word
// first), LS the third and fourth.
struct VS_FIXEDFILEINFO {
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
};

// The executable's full path (CP932), read once.
const char* GetProgramPath();

const VS_FIXEDFILEINFO* GetFixedFileVersion();
const char* GetFileDescription();
const char* GetLegalCopyright();

// The product version packed into one word, as saves and scripts compare it.
WORD GetVersionWord();

// (min(major, 255) << 8) | min(minor * 10 + third, 255), from the product
// version; 0x100 without a record.
WORD MakeVersionWord(const VS_FIXEDFILEINFO* version);

// The third version number as the letter after "1.08": 'a' for 1, 'b' for 2
// and on; a blank for 0.
char VersionLetter(WORD third);
