// The boss key's resources: the question dialog, the notepad dialogs (a
// child of the main window, and a window of its own for full screen), the
// tray icon's pop-up menu, the notepad's menu bar and their two icons.
#pragma once

#include "platform/win32/Types.h"

constexpr WORD IDI_DISGUISE = 237;
constexpr WORD IDD_DISGUISE_QUESTION = 238;
constexpr WORD IDR_TRAY_MENU = 239;
constexpr WORD IDR_NOTEPAD_MENU = 241;
constexpr WORD IDD_NOTEPAD_FULLSCREEN = 241;
constexpr WORD IDD_NOTEPAD_WINDOW = 242;
constexpr WORD IDI_NOTEPAD = 243;

constexpr WORD IDC_QUESTION_TEXT = 1360;
constexpr WORD IDC_NOTEPAD_EDIT = 1318;

// The tray icon's pop-up: back to the game, or end it.
constexpr UINT ID_TRAY_RESTORE = 41006;
constexpr UINT ID_TRAY_QUIT = 41007;

// Registers them all; calling it again changes nothing.
void RegisterDisguiseResources();
