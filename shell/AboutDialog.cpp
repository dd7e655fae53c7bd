/*
 * Shows a modal about box with the file description, the version and, when there is one, the login
 * nickname. ShowAboutDialog registers the resources and holds dialog mode while DialogBoxParamA
 * blocks; AboutDlgProc fills the box at creation and frees its icon at destruction.
 */
#include "shell/AboutDialog.h"

#include <cstdio>

#include "engine/system/Version.h"
#include "platform/win32/Icons.h"
#include "platform/win32/Menus.h"
#include "shell/DisplayMode.h"
#include "shell/Login.h"
#include "shell/WinMain.h"
#include "shell/resources/Dialogs.h"

std::string GetVersionText()
{
    const VS_FIXEDFILEINFO* version = GetFixedFileVersion();
    char text[64] = "";
    if (version != nullptr) {
        // Product version 1.2.3 prints "Version 1.02" followed by the letter for 3. With a third
        // part of 0 the shorter format ignores the extra argument.
        const WORD third = HIWORD(version->dwProductVersionLS);
        std::snprintf(text, sizeof text, third != 0 ? "Version %d.%02d%c" : "Version %d.%02d",
                      HIWORD(version->dwProductVersionMS), LOWORD(version->dwProductVersionMS), VersionLetter(third));
    }
    return std::string(GetFileDescription()) + "\r\n" + text;
}

INT_PTR AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: {
        std::string text = GetVersionText();
        if (const char* nickname = GetLoginNickname()) {
            char line[300];
            std::snprintf(line, sizeof line, "\n'%s' でログインしています。", nickname);
            text += line;
        }
        SetDlgItemTextA(dialog, IDC_ABOUT_TEXT, text.c_str());
        // The dialog owns its copy of the icon until it is destroyed.
        HANDLE icon = LoadImageA(g_Instance, MAKEINTRESOURCEA(IDI_PROGRAM), IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR);
        // Kept in the window's user data because WM_DESTROY arrives in a separate call and needs
        // the handle to free it.
        SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(icon));
        SendDlgItemMessageA(dialog, IDC_ABOUT_ICON, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
        return TRUE;
    }
    case WM_COMMAND:
        // 1 and 2 are IDOK and IDCANCEL; the dialog manager sends the latter for Escape, so that
        // key closes the box too.
        if (LOWORD(wParam) == 1 || LOWORD(wParam) == 2) {
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        DestroyIcon(reinterpret_cast<HICON>(GetWindowLongPtrA(dialog, GWLP_USERDATA)));
        return TRUE;
    default:
        return FALSE;
    }
}

void ShowAboutDialog(HWND owner)
{
    RegisterDialogResources();
    SetDialogMode(true);
    DialogBoxParamA(g_Instance, MAKEINTRESOURCEA(IDD_ABOUT), owner, AboutDlgProc, 0);
    SetDialogMode(false);
}
