// The message-window colour and its HSV form, as the settings store them.
#pragma once

#include "platform/win32/Types.h"

// Stored as the 16-byte registry value "WndColorHSV".
struct HsvColor {
    int32_t hue;        // 0..359
    int32_t saturation; // 0..255
    int32_t value;      // 0..255
    int32_t opacity;    // 0..255
};
static_assert(sizeof(HsvColor) == 16);

// Integer conversions; every intermediate of HsvToRgb is kept to a byte.
DWORD HsvToRgb(const HsvColor& hsv);
HsvColor RgbToHsv(DWORD argb);
