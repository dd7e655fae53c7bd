/*
 * Keeps a table of icon pictures by number and hands out handles to loaded copies of its entries.
 * Both tables sit in one State behind one mutex, and a number must be registered before it can be
 * loaded.
 */
#include "platform/win32/Icons.h"

#include <map>
#include <mutex>

namespace {

constexpr UINT kImageIcon = 1;

struct State {
    std::mutex mutex;
    std::map<WORD, IconResource> resources;
    std::map<HICON, IconResource> icons; // live handles
    uintptr_t lastHandle = 0x1C000;
};

State& Global()
{
    // Built on first use, so registration also works during static initialisation.
    static State state;
    return state;
}

} // namespace

void RegisterIconResource(WORD id, const IconResource& icon)
{
    std::lock_guard<std::mutex> lock(Global().mutex);
    Global().resources[id] = icon;
}

HANDLE LoadImageA(HINSTANCE, LPCSTR name, UINT type, int, int, UINT)
{
    // The name carries a number in the pointer's value; anything above 0xFFFF would be a real
    // string and is refused.
    const uintptr_t id = reinterpret_cast<uintptr_t>(name);
    if (type != kImageIcon || id > 0xFFFF)
        return nullptr;
    std::lock_guard<std::mutex> lock(Global().mutex);
    auto found = Global().resources.find(static_cast<WORD>(id));
    if (found == Global().resources.end())
        return nullptr;
    // Handles are counter values, not addresses, so a destroyed one is not soon reused.
    HICON icon = reinterpret_cast<HICON>(++Global().lastHandle);
    Global().icons.emplace(icon, found->second);
    return icon;
}

BOOL DestroyIcon(HICON icon)
{
    std::lock_guard<std::mutex> lock(Global().mutex);
    return Global().icons.erase(icon) != 0 ? TRUE : FALSE;
}

namespace platform {

bool GetIconPicture(HICON icon, IconResource* picture)
{
    std::lock_guard<std::mutex> lock(Global().mutex);
    auto found = Global().icons.find(icon);
    if (found == Global().icons.end())
        return false;
    *picture = found->second;
    return true;
}

} // namespace platform
