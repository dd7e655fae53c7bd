// A floor tool's screen: the headless device with a depth buffer, and the
// game's screen scale and rectangle laid out for that size, as the program
// sets them for its window.
#pragma once

#include "core/ScreenLayout.h"
#include "tools/common/HeadlessDevice.h"

inline bool OpenHeadlessScreen(UINT width, UINT height)
{
    if (!MakeHeadlessDevice(width, height, true))
        return false;
    const ScreenLayout layout = ComputeScreenLayout(static_cast<int>(width), static_cast<int>(height));
    g_ScreenScale = layout.scale;
    g_ScreenRect = layout.rect;
    return true;
}
