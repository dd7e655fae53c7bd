// A slider coupled with a number edit and a setting: whichever the user
// moves, the other follows and the setting takes the (converted) value.
#pragma once

#include <cstdint>

#include "platform/win32/Types.h"
#include "core/WndColor.h"

using VolumeConversion = int (*)(int percent);

// Clamps the value to 0..limit, moves the slider and rewrites the edit where
// they differ, and stores the converted value. True when the setting changed.
bool SyncSliderEdit(int value, int sliderId, int limit, HWND page, int editId, int32_t* target,
                    VolumeConversion conversion);

// The components of the message-window colour, with their slider and edit.
enum class WndColorPart { Hue, Saturation, Value, Opacity };
// One component of the edited colour; when it changed, the colour becomes
// the message window's at once.
bool SyncWndColorPart(WndColorPart part, HWND page, HsvColor* edited, int value);

// The sound page's three volumes: slider, edit and setting. A new music
// volume reaches the music and the movie at once.
bool SyncMusicVolume(HWND page, int value);
bool SyncSoundVolume(HWND page, int value);
bool SyncVoiceVolume(HWND page, int value);

// Controls of the message and sound pages that the helpers drive.
enum : int {
    IDC_HUE_SLIDER = 1006,
    IDC_SATURATION_SLIDER = 1108,
    IDC_VALUE_SLIDER = 1009,
    IDC_OPACITY_SLIDER = 1256,
    IDC_HUE_EDIT = 1377,
    IDC_SATURATION_EDIT = 1378,
    IDC_VALUE_EDIT = 1379,
    IDC_OPACITY_EDIT = 1369,
    IDC_MUSIC_SLIDER = 1134,
    IDC_SOUND_SLIDER = 1135,
    IDC_VOICE_SLIDER = 1138,
    IDC_MUSIC_EDIT = 1366,
    IDC_SOUND_EDIT = 1367,
    IDC_VOICE_EDIT = 1368,
};
