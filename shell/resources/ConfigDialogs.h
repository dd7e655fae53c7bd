// The environment settings dialog (163) and its pages: sound 137, message
// 166, voice 165 and 250, other 145, system information 167; the voice
// pages' speaker volume pop-up 247.
#pragma once

#include "platform/win32/Types.h"

constexpr WORD IDD_CONFIG = 163;
constexpr WORD IDD_CONFIG_SOUND = 137;
constexpr WORD IDD_CONFIG_MESSAGE = 166;
constexpr WORD IDD_CONFIG_VOICE = 165;
constexpr WORD IDD_CONFIG_VOICE2 = 250;
constexpr WORD IDD_CONFIG_OTHER = 145;
constexpr WORD IDD_CONFIG_SYSTEM = 167;
constexpr WORD IDD_SPEAKER_VOLUME = 247;

// The container: the close button is 1; the tab control is IDC_TABS (1203).

// The sound page (the sliders and edits are in SliderEditSync.h).
constexpr WORD IDC_VOICE_POWER = 1345;
constexpr WORD IDC_SOUND_RESET = 1369;

// The message page (colour sliders and edits in SliderEditSync.h).
enum : WORD {
    IDC_SKIP_UNSEEN = 1188,
    IDC_AUTO_NO_VOICE_SKIP = 1189,
    IDC_USE_RUBY = 1190,
    IDC_AUTO_SPEED = 1196,
    IDC_AUTO_SPEED_LABEL = 1213,
    IDC_MESSAGE_RESET = 1372,
    IDC_SKIP_LOW_CANCEL = 1382,
};

// The voice pages; the speaker rows carry the ids of the story's speaker
// table. The volume pop-up has the sound page's voice slider and edit and
// the button 1 (OK).
enum : WORD {
    IDC_VOICE_SKIP = 1149,
    IDC_VOICE_MALE = 1214,
    IDC_VOICE_FEMALE = 1217,
    IDC_VOICE_RESET = 1375,
};

// The other page.
enum : WORD {
    IDC_BALLOON_ENABLE = 1209,
    IDC_BALLOON_TIME = 1210,
    IDC_CURSOR_AUTO_MOVE = 1211,
    IDC_BALLOON_TIME_LABEL = 1212,
    IDC_CURSOR_SPEED = 1213,
    IDC_CURSOR_SPEED_LABEL = 1219,
    IDC_ADV_EFFECT = 1241,
    IDC_ENABLE_RESCUE = 1242,
    IDC_FILTER_MIN = 1255,
    IDC_FILTER_MAG = 1258,
    IDC_WINDOW_DISGUISE = 1362,
    IDC_FULLSCREEN_DISGUISE = 1363,
    IDC_RESERVE_RESCUE = 1364,
    IDC_OTHER_RESET = 1371,
    IDC_RESERVE_RESCUE_LABEL = 1420,
    IDC_BATTLE_SKIP = 2243,
    IDC_BATTLE_TEXT = 2244,
};

// The system-information page.
enum : WORD {
    IDC_SYSTEM_COPY = 1206,
    IDC_SYSTEM_LOG = 1207,
    IDC_CPU_NAME = 1225,
    IDC_MEMORY = 1226,
    IDC_SYSTEM_DETAILS = 1227,
    IDC_DRIVE_LETTER = 1228,
    IDC_OS_NAME = 1229,
    IDC_DRIVE_SIZE = 1230,
    IDC_DRIVE_FREE = 1231,
    IDC_VIDEO_CARD = 1232,
    IDC_VIDEO_VERSION = 1233,
    IDC_SOUND_CARD = 1234,
    IDC_SOUND_VERSION = 1235,
    IDC_CPU_CLOCK = 1236,
};

// Registers the templates; calling it again changes nothing.
void RegisterConfigDialogs();
