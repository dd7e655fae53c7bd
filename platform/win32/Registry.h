// The registry functions over the current user's hive only. The hive lives in
// memory until RegistryUseFile ties it to a text file; from then on every
// change rewrites that file atomically before it is reported as done.
#pragma once

#include <string>

#include "platform/os/RegistryFile.h"
#include "platform/win32/Types.h"

using REGSAM = DWORD;
using PHKEY = HKEY*;
struct SECURITY_ATTRIBUTES;

#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000001)))

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Registry-only results.
constexpr LONG ERROR_REGISTRY_IO_FAILED = 1016; // the file could not be written
constexpr LONG ERROR_KEY_DELETED = 1018;        // an open key vanished when another file was loaded

// Loads the hive from a UTF-8 path (a missing file is an empty hive) and saves
// every later change there. An empty path returns to an empty hive in memory
// only. Returns false, leaving an empty hive in memory only so that the file
// is never overwritten, when the file exists but cannot be read or is too
// large. Damaged lines go to `warn` and are skipped; a file that did not load
// in full (damaged lines, or not text at all) is copied beside itself as
// "<file>.bad", or a dated "<file>.<date-time>.bad" when that exists, before
// the first save replaces it. A save whose copy cannot be made fails.
bool RegistryUseFile(const std::string& utf8Path, const platform::RegistryWarningSink& warn = platform::WarnOnStderr);

LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM access,
                     SECURITY_ATTRIBUTES* security, PHKEY result, LPDWORD disposition);
LONG RegCloseKey(HKEY key);

// With data null, reports the value's size in *size. A buffer smaller than the
// value gives ERROR_MORE_DATA with the size needed and leaves the buffer as it
// was.
LONG RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size);
LONG RegSetValueExA(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LONG RegDeleteValueA(HKEY key, LPCSTR name);
