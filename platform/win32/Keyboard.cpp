#include "platform/win32/Keyboard.h"

#include <array>
#include <atomic>

namespace {

std::array<std::atomic<bool>, 256> g_held{};

bool Held(int virtualKey) { return virtualKey >= 0 && virtualKey < 256 && g_held[virtualKey].load(); }

} // namespace

SHORT GetKeyState(int virtualKey)
{
    bool held = Held(virtualKey);
    switch (virtualKey) {
    case VK_SHIFT: held = held || Held(VK_LSHIFT) || Held(VK_RSHIFT); break;
    case VK_CONTROL: held = held || Held(VK_LCONTROL) || Held(VK_RCONTROL); break;
    case VK_MENU: held = held || Held(VK_LMENU) || Held(VK_RMENU); break;
    default: break;
    }
    return held ? static_cast<SHORT>(0x8000) : 0;
}

SHORT GetAsyncKeyState(int virtualKey) { return GetKeyState(virtualKey); }

namespace platform {

void SetKeyHeld(int virtualKey, bool held)
{
    if (virtualKey <= 0 || virtualKey >= 256)
        return;
    g_held[virtualKey] = held;
}

void ReleaseAllKeys()
{
    for (auto& key : g_held)
        key = false;
}

} // namespace platform
