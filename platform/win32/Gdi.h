// GDI: logical fonts, memory device contexts and text measurement, as far as
// the game uses them. Measurement goes through the same font engine as the
// GDI+ text drawing, so measured layouts agree with the drawn text.
#pragma once

#include "platform/win32/Types.h"

#define DECLARE_TAMARO_GDI_HANDLE(name) \
    struct name##__;                    \
    using name = name##__*
DECLARE_TAMARO_GDI_HANDLE(HDC);
DECLARE_TAMARO_GDI_HANDLE(HGDIOBJ);
#undef DECLARE_TAMARO_GDI_HANDLE
using HFONT = HGDIOBJ;

constexpr int LF_FACESIZE = 32;

// 60 bytes; fonts are shared by comparing all of them.
struct LOGFONTA {
    LONG lfHeight; // pixels; a negative height counts as its magnitude
    LONG lfWidth;  // average character width; 0 = the face's own
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    CHAR lfFaceName[LF_FACESIZE]; // CP932, NUL-terminated
};
static_assert(sizeof(LOGFONTA) == 60);

constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;

constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE SHIFTJIS_CHARSET = 128;

constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE DRAFT_QUALITY = 1;
constexpr BYTE PROOF_QUALITY = 2;
constexpr BYTE NONANTIALIASED_QUALITY = 3;
constexpr BYTE ANTIALIASED_QUALITY = 4;

constexpr int MM_TEXT = 1;

// A font object for the description; null when no face can be loaded.
HFONT CreateFontIndirectA(const LOGFONTA* font);
// A memory device context (the reference context is not needed).
HDC CreateCompatibleDC(HDC reference);
BOOL DeleteDC(HDC dc);
// Selects a font into the context; answers the one selected before (null at
// first). Only fonts are selectable.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
// Only MM_TEXT (pixels) is known; answers the previous mode, 0 on failure.
int SetMapMode(HDC dc, int mode);
// Width of the CP932 text's first `bytes` bytes and the font's line height,
// in pixels, with the selected font. FALSE without a font or with a
// negative length.
BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int bytes, SIZE* size);
