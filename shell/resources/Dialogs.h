// The dialogs the shell shows (the About dialog 105, the notice after an
// unclean end 144 and the update download 249) and the program's icon 197.
#pragma once

#include "platform/win32/Types.h"

constexpr WORD IDD_ABOUT = 105;
constexpr WORD IDD_EMERGENCY = 144;
constexpr WORD IDI_PROGRAM = 197;
constexpr WORD IDD_UPDATE_DOWNLOAD = 249;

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

// Registers the dialogs and the icon; calling it again changes nothing.
void RegisterDialogResources();
