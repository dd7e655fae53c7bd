// Base types, handles and result codes of the Windows API, as far as the game
// uses them.
#pragma once

#include <cstddef>
#include <cstdint>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using BOOL = int32_t;
using INT = int32_t;
using UINT = uint32_t;
using UINT32 = uint32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using SHORT = int16_t;
using USHORT = uint16_t;
using LONGLONG = int64_t;
using ULONGLONG = uint64_t;
using HRESULT = int32_t;
using FLOAT = float;
using CHAR = char;
using UCHAR = unsigned char;

using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using UINT_PTR = uintptr_t;
using ULONG_PTR = uintptr_t;
using DWORD_PTR = uintptr_t;
using SIZE_T = size_t;

using WCHAR = char16_t; // UTF-16, as on Windows
using LPCWSTR = const WCHAR*;
using LPWSTR = WCHAR*;

using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using LPCVOID = const void*;
using LPBYTE = BYTE*;
using LPDWORD = DWORD*;

#ifndef TRUE
// Defined only if absent, so another header's TRUE and FALSE can stand beside these.
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#define WINAPI
#define CALLBACK
// Counts the terminating NUL, so a path in such a buffer has at most 259 characters.
#define MAX_PATH 260

// Handles are opaque pointers of distinct types so they cannot be mixed up.
using HANDLE = void*;
// Each use declares a struct that is never defined and a pointer to it: HWND becomes HWND__*.
// Passing an HICON where an HWND is wanted then fails to compile.
#define DECLARE_TAMARO_HANDLE(name) \
    struct name##__;                \
    using name = name##__*
DECLARE_TAMARO_HANDLE(HWND);
DECLARE_TAMARO_HANDLE(HINSTANCE);
DECLARE_TAMARO_HANDLE(HMENU);
DECLARE_TAMARO_HANDLE(HACCEL);
DECLARE_TAMARO_HANDLE(HICON);
DECLARE_TAMARO_HANDLE(HCURSOR);
DECLARE_TAMARO_HANDLE(HKEY);
#undef DECLARE_TAMARO_HANDLE
using HMODULE = HINSTANCE;

// All bits set, so it differs from null; a check for one does not catch the other.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)))

// The halves overlay QuadPart. On a little-endian machine LowPart 1 with HighPart 1 reads as
// 0x100000001.
union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
};

struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};

struct POINT {
    LONG x;
    LONG y;
};

struct SIZE {
    LONG cx;
    LONG cy;
};

// Right and bottom lie just outside the area, so width is right - left with no 1 added.
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

// LOWORD(0x12345678) is 0x5678. The result is unsigned: a packed -1 comes out as 65535 until cast
// to SHORT.
constexpr WORD LOWORD(uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
// Takes bits 16 to 31 and drops higher ones, so a 64-bit WPARAM or LPARAM works:
// HIWORD(0x12345678) is 0x1234.
constexpr WORD HIWORD(uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
// The high word is widened before the shift; as a promoted int, 0x8000 shifted by 16 would reach
// the sign bit.
constexpr DWORD MAKELONG(WORD low, WORD high) { return static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16); }

// Result codes.
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
// Failure is the sign bit, so S_FALSE, being 1, counts as success.
constexpr bool FAILED(HRESULT hr) { return hr < 0; }
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
// The literal does not fit a positive HRESULT; the cast makes it -2147467259, which FAILED
// recognizes.
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
// Carries a Win32 error in its low 16 bits: 0x57 is 87, ERROR_INVALID_PARAMETER.
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);
constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004);
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFF);

// Win32 error codes (LONG results of the registry functions, GetLastError).
constexpr LONG ERROR_SUCCESS = 0;
// These codes are positive, so SUCCEEDED would accept them; compare with ERROR_SUCCESS instead.
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_PATH_NOT_FOUND = 3;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr LONG ERROR_BAD_FORMAT = 11;
constexpr LONG ERROR_OUTOFMEMORY = 14;
constexpr LONG ERROR_NO_MORE_FILES = 18;
constexpr LONG ERROR_GEN_FAILURE = 31;
constexpr LONG ERROR_HANDLE_EOF = 38;
constexpr LONG ERROR_FILE_EXISTS = 80;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_DISK_FULL = 112;
constexpr LONG ERROR_NEGATIVE_SEEK = 131;
constexpr LONG ERROR_MORE_DATA = 234;
constexpr LONG ERROR_ALREADY_EXISTS = 183;
constexpr LONG ERROR_FILE_TOO_LARGE = 223;
