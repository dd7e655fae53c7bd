// The launcher (dialog 220) with its pages: the settings page 221 and the
// news page 222.
#pragma once

#include "platform/win32/Types.h"

constexpr WORD IDD_LAUNCHER = 220;
constexpr WORD IDD_LAUNCHER_SETTINGS = 221;
constexpr WORD IDD_LAUNCHER_NEWS = 222;

// The launcher: the start button is 1.
constexpr WORD IDC_TABS = 1203;
constexpr WORD IDC_PAD_CONFIG = 1354;

// The settings page.
enum : WORD {
    IDC_FULLSCREEN = 1001,
    IDC_FULLCOLOR = 1002,
    IDC_VSYNC = 1003,
    IDC_DRAW_MODE = 1201,
    IDC_HW_CURSOR = 1216,
    IDC_SHADER = 1217,
    IDC_DEPTH_FORMAT = 1242,
    IDC_FIELD_REDUCE = 1243,
    IDC_CHAR_REDUCE = 1244,
    IDC_DEPTH_LABEL = 1253,
    IDC_FIELD_LABEL = 1254,
    IDC_CHAR_LABEL = 1255,
    IDC_RESOLUTION = 1264,
    IDC_DESKTOP_MODE = 1265,
    IDC_RESET_RESOLUTION = 1266,
    IDC_STANDARD_DISPLAY = 1267,
    IDC_CONNECT_NETWORK = 1293,
    IDC_AUTO_UPDATE = 1294,
    IDC_USER_NAME = 1366,
    IDC_PASSWORD = 1367,
    IDC_RESET_PAGE = 1374,
    IDC_USER_NAME_LABEL = 1417,
    IDC_PASSWORD_LABEL = 1418,
    IDC_LOGIN_TEST = 1419,
    IDC_CLEAR_ACCOUNT = 1420,
    IDC_DESKTOP_TEXT = 1421,
};

// The news page: the page view and the button that opens the news in the
// desktop's browser.
constexpr WORD IDC_NEWS_VIEW = 1297;
constexpr WORD IDC_NEWS_OPEN = 1369;

// Registers the three templates; calling it again changes nothing.
void RegisterLauncherDialogs();
