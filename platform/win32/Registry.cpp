/*
 * Serves registry calls from one process-wide store that holds the hive, the open handles and the
 * path of the backing file. A call locks the store, turns its handle into a path with Resolve and
 * works on the hive by that path. Changes are made on a copy of the hive, which Commit first
 * writes to the file, if there is one, and then swaps in. Loading a file replaces the hive but
 * keeps the open handles, so each use of a handle checks that its key still exists.
 */
#include "platform/win32/Registry.h"

#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>

#include "platform/os/Files.h"

namespace {

// A handle stands for a path and the rights asked for at opening, not for a pointer into the hive,
// so it stays valid when Commit swaps the hive.
struct OpenKey {
    std::string path; // CP932, '\' between names; empty for the root
    REGSAM access = 0;
};

// The mutex guards all the other fields; the helpers that take a Store expect the caller to hold
// it, as std::mutex cannot be locked twice by one thread.
struct Store {
    std::mutex mutex;
    platform::RegistryHive hive;
    std::string file; // empty while the hive is in memory only
    // The bytes of a file that did not load in full, kept beside it before
    // the first save replaces it.
    std::optional<std::string> damagedFile;
    std::map<HKEY, OpenKey> openKeys;
    uintptr_t nextHandle = 1;
};

Store& TheStore()
{
    // Built on first use, so calls made during static initialisation find it ready.
    static Store store;
    return store;
}

std::string JoinPath(const std::string& base, LPCSTR subKey)
{
    // A null or empty subkey names the base key itself, so opening it gives a second handle to the
    // same path.
    if (subKey == nullptr || *subKey == '\0')
        return base;
    if (base.empty())
        return subKey;
    return base + '\\' + subKey;
}

// The open key behind a handle, with the store locked.
LONG Resolve(Store& store, HKEY key, OpenKey* out)
{
    // The predefined root is never in openKeys; it has an empty path and full access, and needs no
    // opening.
    if (key == HKEY_CURRENT_USER) {
        *out = OpenKey{"", KEY_ALL_ACCESS};
        return ERROR_SUCCESS;
    }
    auto found = store.openKeys.find(key);
    if (found == store.openKeys.end())
        return ERROR_INVALID_HANDLE;
    // The handle may date from before RegistryUseFile loaded another hive. It stays in the map, so
    // it can still be closed.
    if (!store.hive.HasKey(found->second.path))
        return ERROR_KEY_DELETED;
    *out = found->second;
    return ERROR_SUCCESS;
}

HKEY NewHandle(Store& store, const std::string& path, REGSAM access)
{
    // Numbers count up from 1, so a handle is not null and a closed one is not soon mistaken for a
    // newer one.
    HKEY handle = reinterpret_cast<HKEY>(store.nextHandle++);
    store.openKeys[handle] = OpenKey{path, access};
    return handle;
}

// "<file>.bad" first, then "<file>.<date-time>[-n].bad", so that an older copy
// is never replaced.
std::string BadCopyName(const std::string& file, int attempt)
{
    // Attempt 0 gives the plain name, attempt 1 adds the local time, and attempt 2 onwards also
    // adds "-2", "-3" and so on, for copies made within the same second.
    if (attempt == 0)
        return file + ".bad";
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string name = file + '.' + stamp;
    if (attempt > 1)
        name += '-' + std::to_string(attempt);
    return name + ".bad";
}

// Writes the bytes under the first name that is free. Only a taken name, or one that cannot be
// checked, moves on to the next attempt; a failed write ends the search, and the caller then gives
// up its save.
bool KeepBadCopy(const std::string& file, const std::string& bytes)
{
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::string name = BadCopyName(file, attempt);
        std::error_code error;
        if (!std::filesystem::exists(name, error) && !error)
            return platform::WriteNewFile(name, bytes.data(), bytes.size());
    }
    return false;
}

// Keeps the changed hive only once its file (when there is one) holds it, so
// memory and disk never disagree and a failed save changes nothing.
LONG Commit(Store& store, platform::RegistryHive changed)
{
    // The steps must keep this order: size check, copy of the damaged file, replacement of the
    // file, then the swap in memory. Each failure returns before store.hive is touched.
    if (!store.file.empty()) {
        std::string text = changed.Serialise();
        // A file past this limit would be refused at the next load, so it is not written.
        if (text.size() > platform::kMaxRegistryFileBytes)
            return ERROR_OUTOFMEMORY;
        if (store.damagedFile && !KeepBadCopy(store.file, *store.damagedFile))
            return ERROR_REGISTRY_IO_FAILED;
        // The copy is now on disk. Forgetting the bytes here keeps a retry after a failed write
        // from making a second copy.
        store.damagedFile.reset();
        if (!platform::WriteFileAtomically(store.file, text.data(), text.size()))
            return ERROR_REGISTRY_IO_FAILED;
    }
    store.hive = std::move(changed);
    return ERROR_SUCCESS;
}

} // namespace

// Builds the new hive in locals and installs hive, file and damaged bytes together under the lock,
// so other calls see either the old state or the new one.
bool RegistryUseFile(const std::string& utf8Path, const platform::RegistryWarningSink& warn)
{
    // Read and parse before locking: the warning sink may be slow or call back.
    platform::RegistryHive hive;
    bool usable = true;
    std::optional<std::string> damagedFile;
    if (!utf8Path.empty()) {
        std::error_code error;
        bool exists = std::filesystem::exists(utf8Path, error);
        std::optional<std::string> text;
        if (exists && !error)
            text = platform::ReadWholeFile(utf8Path, platform::kMaxRegistryFileBytes);
        // A path that cannot be checked counts as unreadable, not as missing; a missing file
        // passes both branches and leaves an empty hive that the first change will save.
        if (error || (exists && !text)) {
            warn("registry: cannot read " + utf8Path + " (or it is too large); settings are not saved this run");
            usable = false;
        } else if (text) {
            // Every warning means something in the file is missing from the hive.
            bool damaged = false;
            hive = platform::RegistryHive::Parse(*text, [&](const std::string& warning) {
                damaged = true;
                warn(warning);
            });
            if (damaged) {
                warn("registry: " + utf8Path + " did not load in full; it is copied as it stands to " +
                     BadCopyName(utf8Path, 0) + " (or a dated .bad name) before settings are next saved");
                damagedFile = std::move(text);
            }
        }
    }
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    store.hive = std::move(hive);
    // Without a path Commit skips the disk, which is what protects a file that could not be read.
    store.file = usable ? utf8Path : std::string();
    store.damagedFile = std::move(damagedFile);
    return usable;
}

// The rights asked for are stored with the new handle and tested later, when a value is read or
// changed.
LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM access, PHKEY result)
{
    if (result == nullptr)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    OpenKey base;
    if (LONG status = Resolve(store, key, &base); status != ERROR_SUCCESS)
        return status;
    std::string path = JoinPath(base.path, subKey);
    if (!store.hive.HasKey(path))
        return ERROR_FILE_NOT_FOUND;
    *result = NewHandle(store, path, access);
    return ERROR_SUCCESS;
}

LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM access, SECURITY_ATTRIBUTES*,
                     PHKEY result, LPDWORD disposition)
{
    if (result == nullptr)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    OpenKey base;
    if (LONG status = Resolve(store, key, &base); status != ERROR_SUCCESS)
        return status;
    std::string path = JoinPath(base.path, subKey);
    bool existed = store.hive.HasKey(path);
    // Only a key that is really new costs a copy and a save; an existing one is just opened. The
    // handle is made after Commit, so a failed save leaves none behind.
    if (!existed) {
        platform::RegistryHive changed = store.hive;
        if (!changed.CreateKey(path))
            return ERROR_INVALID_PARAMETER;
        if (LONG status = Commit(store, std::move(changed)); status != ERROR_SUCCESS)
            return status;
    }
    *result = NewHandle(store, path, access);
    if (disposition != nullptr)
        *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key)
{
    if (key == HKEY_CURRENT_USER)
        return ERROR_SUCCESS;
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    return store.openKeys.erase(key) == 1 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

// Checks run from handle to rights to value, and the type is reported even when the buffer proves
// too small. With data and size both null the call only tests that the value exists. A null name
// is looked up as the empty name.
LONG RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size)
{
    if (data != nullptr && size == nullptr)
        return ERROR_INVALID_PARAMETER;
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    OpenKey open;
    if (LONG status = Resolve(store, key, &open); status != ERROR_SUCCESS)
        return status;
    if ((open.access & KEY_QUERY_VALUE) == 0)
        return ERROR_ACCESS_DENIED;
    const platform::RegistryValue* value = store.hive.FindValue(open.path, name != nullptr ? name : "");
    if (value == nullptr)
        return ERROR_FILE_NOT_FOUND;
    if (type != nullptr)
        *type = value->type;
    if (size == nullptr)
        return ERROR_SUCCESS;
    DWORD needed = static_cast<DWORD>(value->data.size());
    // For a 10-byte value and a 4-byte buffer, *size becomes 10 and nothing is copied.
    if (data != nullptr && *size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    if (data != nullptr)
        std::memcpy(data, value->data.data(), needed);
    *size = needed;
    return ERROR_SUCCESS;
}

LONG RegSetValueExA(HKEY key, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD size)
{
    // Null data is accepted with size 0 and stores an empty value.
    if ((data == nullptr && size != 0) || size > platform::kMaxRegistryValueBytes)
        return ERROR_INVALID_PARAMETER;
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    OpenKey open;
    if (LONG status = Resolve(store, key, &open); status != ERROR_SUCCESS)
        return status;
    if ((open.access & KEY_SET_VALUE) == 0)
        return ERROR_ACCESS_DENIED;
    platform::RegistryValue value;
    value.type = type;
    if (size != 0)
        value.data.assign(reinterpret_cast<const char*>(data), size);
    // Working on a copy means that a refused value or a failed save leaves the live hive as it
    // was.
    platform::RegistryHive changed = store.hive;
    if (!changed.SetValue(open.path, name != nullptr ? name : "", std::move(value)))
        return ERROR_INVALID_PARAMETER;
    return Commit(store, std::move(changed));
}

LONG RegDeleteValueA(HKEY key, LPCSTR name)
{
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    OpenKey open;
    if (LONG status = Resolve(store, key, &open); status != ERROR_SUCCESS)
        return status;
    if ((open.access & KEY_SET_VALUE) == 0)
        return ERROR_ACCESS_DENIED;
    platform::RegistryHive changed = store.hive;
    // A missing value returns here, before any save.
    if (!changed.DeleteValue(open.path, name != nullptr ? name : ""))
        return ERROR_FILE_NOT_FOUND;
    return Commit(store, std::move(changed));
}
