// The dialogs the shell shows (the About dialog 105, the notice after an
// unclean end 144, the update download 249 and the screenshot upload 251),
// the story's debug "Value List" 114 (IDD_VALUE_LIST, script/story) and the
// program's icon 197.
#pragma once

#include "platform/win32/Types.h"

constexpr WORD IDD_ABOUT = 105;
constexpr WORD IDD_EMERGENCY = 144;
constexpr WORD IDI_PROGRAM = 197;
constexpr WORD IDD_UPDATE_DOWNLOAD = 249;
constexpr WORD IDD_SCREENSHOT_UPLOAD = 251;

// Controls of the About dialog.
constexpr WORD IDC_ABOUT_TEXT = 1000;
constexpr WORD IDC_ABOUT_ICON = 1228;

// Controls of the notice: the text and three buttons.
constexpr WORD IDC_EMERGENCY_TEXT = 1152;
constexpr WORD IDC_EMERGENCY_CONTINUE = 1;
constexpr WORD IDC_EMERGENCY_QUIT = 2;
constexpr WORD IDC_EMERGENCY_SUPPORT = 3;

// Controls of the update download: the bar, the text and Cancel (2).
constexpr WORD IDC_UPDATE_PROGRESS = 1415;
constexpr WORD IDC_UPDATE_STATUS = 1416;

// Controls of the screenshot upload: the title, the rules (later the
// progress), send and the spoiler mark.
constexpr WORD IDC_UPLOAD_TITLE = 1428;
constexpr WORD IDC_UPLOAD_TEXT = 1430;
constexpr WORD IDC_UPLOAD_SEND = 1431;
constexpr WORD IDC_UPLOAD_SPOILER = 1432;

// Registers the dialogs and the icon; calling it again changes nothing.
void RegisterDialogResources();
