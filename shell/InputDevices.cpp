/*
 * Manages the global input object: opening creates it and attaches mouse, keyboard and one pad,
 * polling passes a device mask on to it, and closing deletes it and clears the pointer, so that
 * later polls do nothing.
 */
#include "shell/InputDevices.h"

#include "engine/input/DIApplication.h"
#include "engine/system/Registry.h"

namespace {

const DWORD kSharedForeground = DISCL_NONEXCLUSIVE | DISCL_FOREGROUND;
const DWORD kExclusiveForeground = DISCL_EXCLUSIVE | DISCL_FOREGROUND;

} // namespace

void OpenInputDevices(HINSTANCE instance, HWND window)
{
    if (FAILED(CreateDIApplication(instance)) || g_DIApplication == nullptr)
        return;
    g_DIApplication->SetMouseDevice(window, kSharedForeground);
    g_DIApplication->SetKeyboardDevice(window, kSharedForeground);

    GUID stored{};
    DWORD read = 0;
    // A stored value of any other size is no GUID and counts as no stored pad.
    const bool hasStoredPad = RegReadValue("custom", "PadGUID", &stored, sizeof stored, &read) && read == sizeof stored;
    if (hasStoredPad) {
        const HRESULT result = g_DIApplication->SetPadDevice(window, &stored, kExclusiveForeground);
        // Access denied also ends the search, as going on would swap the player's chosen pad for
        // another one.
        if (SUCCEEDED(result) || result == E_ACCESSDENIED)
            return;
    }
    g_DIApplication->SetPadDevice(window, nullptr, kExclusiveForeground);
}

void PollInputDevices(DWORD devices)
{
    if (g_DIApplication != nullptr)
        g_DIApplication->Poll(devices);
}

void CloseInputDevices()
{
    DeleteDIApplication(g_DIApplication);
    g_DIApplication = nullptr;
}
