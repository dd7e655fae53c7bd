/*
 * Hands a target to the installed screen backend and turns the outcome into the small integers
 * that ShellExecute callers compare with 32.
 */
#include "platform/win32/ShellOpen.h"

#include <cstring>

#include "platform/os/PlatformLog.h"
#include "platform/os/TextEncoding.h"
#include "platform/win32/ScreenBackend.h"

namespace {

HINSTANCE Result(intptr_t value) { return reinterpret_cast<HINSTANCE>(value); }

} // namespace

HINSTANCE ShellExecuteA(HWND, LPCSTR verb, LPCSTR file, LPCSTR, LPCSTR, int)
{
    if (file == nullptr || (verb != nullptr && std::strcmp(verb, "open") != 0))
        return Result(2);
    // Without a backend, opening fails just as when the desktop refuses the target, and both cases
    // are logged.
    platform::ScreenBackend* backend = platform::GetScreenBackend();
    if (backend == nullptr || !backend->OpenOnDesktop(file)) {
        platform::PlatformLog("ShellExecute: nothing on this desktop opens %s", platform::Cp932ToUtf8(file).c_str());
        return Result(2);
    }
    return Result(42);
}
