// Command ids of the main window's menu and accelerators, and the ids of the
// resources they come from.
#pragma once

#include "platform/win32/Types.h"

// Pure constants: the WORD ids name resources and the UINT ids name commands. Loading and saving
// reserve runs of ids instead of one id per action, so a new command must stay clear of 40200 to
// 40301 and 40400 to 40501.
constexpr WORD IDR_MAINMENU = 102;
constexpr WORD IDR_ACCELERATORS = 104;
constexpr WORD IDI_MAINICON = 197;

constexpr UINT ID_QUIT = 40001;
constexpr UINT ID_ABOUT = 40005;
constexpr UINT ID_RETURN_TO_TITLE = 40012;
constexpr UINT ID_SKIP = 40066;
constexpr UINT ID_CONFIG_MESSAGE = 40068;
constexpr UINT ID_CONFIG_SOUND = 40077;
constexpr UINT ID_CONFIG_SYSTEM = 40078;
constexpr UINT ID_CONFIG_OTHER = 40090;
constexpr UINT ID_SHOW_FPS = 40091;
constexpr UINT ID_AUTO = 40096;
constexpr UINT ID_CONFIG_VOICE = 40097;
constexpr UINT ID_FULLSCREEN = 40100;
constexpr UINT ID_BACKLOG = 40101;
constexpr UINT ID_SYSTEM_MENU = 40102;
// The slot is the id minus this base: 40237 is slot 37, and 40301 is slot 101.
constexpr UINT ID_LOAD_FIRST = 40200; // + slot 0..99; 40300, 40301 slots 100, 101
// Same layout as loading, 200 higher: 40437 saves to slot 37.
constexpr UINT ID_SAVE_FIRST = 40400; // + slot 0..99; 40500, 40501 slots 100, 101
constexpr UINT ID_BOSS_KEY = 41001;
constexpr UINT ID_BOSS_KEY_RETURN = 41014;
constexpr UINT ID_SUPPORT_MAIL = 41018;
constexpr UINT ID_WEB_MAKER = 41020;
constexpr UINT ID_WEB_PRODUCT = 41021;
constexpr UINT ID_WEB_REGISTER = 41022;
constexpr UINT ID_OPEN_SCREENSHOTS = 41028;
constexpr UINT ID_SCREENSHOT_UPLOAD = 41029;
constexpr UINT ID_SCREENSHOT = 41030;
constexpr UINT ID_CAPTURE_JPG = 41035;
constexpr UINT ID_CAPTURE_PNG = 41036;
constexpr UINT ID_CAPTURE_BMP = 41037;
