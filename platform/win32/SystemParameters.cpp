/*
 * Answers keyboard preferences from constants and window metrics from constants plus a stored
 * screen size. SetScreenMetrics replaces that size, and later GetSystemMetrics calls derive the
 * maximised size from it. Width and height are atomics, so they can be read and set from different
 * threads without a lock.
 */
#include "platform/win32/SystemParameters.h"

#include <atomic>

namespace {

constexpr UINT kDefaultKeyboardDelay = 1;
constexpr UINT kDefaultKeyboardSpeed = 31;
constexpr int kFrameSize = 4;
constexpr int kSmallCaptionHeight = 17;

std::atomic<int> g_screenWidth{1920};
std::atomic<int> g_screenHeight{1080};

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

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN: return g_screenWidth;
    case SM_CYSCREEN: return g_screenHeight;
    case SM_CXFRAME:
    case SM_CYFRAME: return kFrameSize;
    case SM_CYSMCAPTION: return kSmallCaptionHeight;
    // One frame on either side: 1920 + 2 * 4 = 1928 by default.
    case SM_CXMAXIMIZED: return g_screenWidth + 2 * kFrameSize;
    case SM_CYMAXIMIZED: return g_screenHeight + 2 * kFrameSize;
    // SM_SWAPBUTTON has no case of its own and gets its 0 here.
    default: return 0;
    }
}

namespace platform {

void SetScreenMetrics(int width, int height)
{
    g_screenWidth = width;
    g_screenHeight = height;
}

} // namespace platform
