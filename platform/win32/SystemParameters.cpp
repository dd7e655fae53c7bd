#include "platform/win32/SystemParameters.h"

namespace {

constexpr UINT kDefaultKeyboardDelay = 1;
constexpr UINT kDefaultKeyboardSpeed = 31;

} // namespace

BOOL SystemParametersInfoA(UINT action, UINT, LPVOID value, UINT)
{
    if (value == nullptr)
        return FALSE;
    switch (action) {
    case SPI_GETKEYBOARDDELAY: *static_cast<UINT*>(value) = kDefaultKeyboardDelay; return TRUE;
    case SPI_GETKEYBOARDSPEED: *static_cast<UINT*>(value) = kDefaultKeyboardSpeed; return TRUE;
    default: return FALSE;
    }
}

int GetSystemMetrics(int) { return 0; }
