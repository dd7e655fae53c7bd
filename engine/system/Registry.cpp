/*
 * Reads, writes and deletes single values below the game's key in HKEY_CURRENT_USER. Each
 * operation builds the key path, opens the key, does its work and closes the key again, so no
 * handle outlives a call. Reads ask for the stored length first and fetch the data second. They
 * open only existing keys, whereas writing and removing create a missing one. The DWORD helpers go
 * through the general read and write.
 */
#include "engine/system/Registry.h"

#include <cstdio>
#include <cstring>

#include "engine/system/Log.h"

namespace {

// A path that does not fit is refused rather than cut short, which would
// name some other key.
bool BuildKeyPath(const char* subkey, char (&path)[MAX_PATH])
{
    // A null or empty sub-key names the product key itself.
    int length = subkey != nullptr && *subkey != '\0'
                     ? std::snprintf(path, sizeof path, "Software\\%s\\%s\\%s", kMakerKey, kProductKey, subkey)
                     : std::snprintf(path, sizeof path, "Software\\%s\\%s", kMakerKey, kProductKey);
    // snprintf returns the length the whole text needs without its terminator, so a length equal
    // to the array's size is already too long.
    return length >= 0 && static_cast<size_t>(length) < sizeof path;
}

// Finds the length from the data itself, so a text must end in a zero byte and a REG_MULTI_SZ list
// in two; otherwise the scan runs past the data.
DWORD SizeFromType(DWORD type, const void* data)
{
    const char* bytes = static_cast<const char*>(data);
    switch (type) {
    case REG_SZ:
        return static_cast<DWORD>(std::strlen(bytes) + 1);
    case REG_DWORD:
        return sizeof(DWORD);
    case REG_MULTI_SZ: {
        DWORD length = 0;
        // Stops at the first of two zero bytes in a row. For "a", 0, "b", 0, 0 that is index 3,
        // and adding 2 gives all 5 bytes.
        while (bytes[length] != '\0' || bytes[length + 1] != '\0')
            ++length;
        return length + 2;
    }
    default:
        return 0;
    }
}

} // namespace

int RegReadValue(const char* subkey, const char* name, void* buffer, DWORD size, DWORD* bytesRead)
{
    if (bytesRead != nullptr)
        *bytesRead = 0;
    char path[MAX_PATH];
    if (buffer == nullptr || !BuildKeyPath(subkey, path))
        return 0;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    DWORD stored = 0;
    // Without a data pointer the query only reports the length. A value too long for the buffer is
    // turned down here, before anything is written to it.
    bool ok = RegQueryValueExA(key, name, nullptr, nullptr, nullptr, &stored) == ERROR_SUCCESS &&
              (size == 0 || stored <= size);
    if (ok) {
        // Should the value grow in between, this read fails instead of overrunning.
        DWORD read = size != 0 ? size : stored;
        // read goes in as the room available and comes back as the number of bytes stored.
        ok = RegQueryValueExA(key, name, nullptr, nullptr, static_cast<BYTE*>(buffer), &read) == ERROR_SUCCESS;
        if (ok && bytesRead != nullptr)
            *bytesRead = read;
    }
    RegCloseKey(key);
    return ok ? 1 : 0;
}

bool RegReadString(const char* subkey, const char* name, std::string* text)
{
    char path[MAX_PATH];
    if (text == nullptr || !BuildKeyPath(subkey, path))
        return false;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD stored = 0;
    std::string bytes;
    bool ok = RegQueryValueExA(key, name, nullptr, nullptr, nullptr, &stored) == ERROR_SUCCESS;
    if (ok) {
        // Reads into a local string, so text changes only after success. A value that grew since
        // the first query fails the second one.
        bytes.resize(stored);
        DWORD read = stored;
        ok = RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(bytes.data()), &read) ==
             ERROR_SUCCESS;
        bytes.resize(ok ? read : 0);
    }
    RegCloseKey(key);
    if (ok)
        *text = bytes.substr(0, bytes.find('\0'));
    return ok;
}

int RegReadDword(const char* subkey, const char* name)
{
    int32_t value = 0;
    DWORD read = 0;
    // A longer value is refused by the read itself, a shorter one by the length check. The
    // registry type is not looked at, and a stored 0 looks the same as an absent value.
    if (!RegReadValue(subkey, name, &value, sizeof value, &read) || read != sizeof value)
        return 0;
    return value;
}

int RegWriteValue(const char* subkey, const char* name, DWORD type, const void* data, DWORD size)
{
    char path[MAX_PATH];
    if (data == nullptr)
        return 0;
    if (!BuildKeyPath(subkey, path)) {
        LogPrintf("RegWriteValue: %s was not written: its key path is too long", name != nullptr ? name : "");
        return 0;
    }
    if (size == 0)
        size = SizeFromType(type, data);
    HKEY key = nullptr;
    // Opens the key if it exists and creates it otherwise. The handle is valid only on success, so
    // it is closed only in that branch.
    LONG result = RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                                  &key, nullptr);
    if (result == ERROR_SUCCESS) {
        result = RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size);
        RegCloseKey(key);
    }
    // A setting that did not reach the file is lost at the next start.
    if (result != ERROR_SUCCESS)
        LogPrintf("RegWriteValue: %s\\%s was not written (error %ld)", path, name != nullptr ? name : "",
                  static_cast<long>(result));
    return result == ERROR_SUCCESS ? 1 : 0;
}

int RegWriteDword(const char* subkey, const char* name, DWORD value)
{
    return RegWriteValue(subkey, name, REG_DWORD, &value, sizeof value);
}

int RegRemoveValue(const char* subkey, const char* name)
{
    char path[MAX_PATH];
    if (!BuildKeyPath(subkey, path))
        return 0;
    HKEY key = nullptr;
    // Creates a missing key too; deleting the value then fails and the result is 0.
    if (RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return 0;
    bool ok = RegDeleteValueA(key, name) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok ? 1 : 0;
}
