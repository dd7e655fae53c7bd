#include "shell/EmergencyDialog.h"

#include <string>

#include "engine/files/DataFile.h"
#include "engine/files/DataPath.h"
#include "engine/system/PreviousLog.h"
#include "engine/system/Registry.h"
#include "platform/os/TextEncoding.h"
#include "platform/win32/Menus.h"
#include "platform/win32/Messages.h"
#include "shell/SupportMail.h"
#include "shell/WinMain.h"
#include "shell/resources/Dialogs.h"

INT_PTR EmergencyDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: {
        std::string text = ReadDataFileText(MakeDataPath(kAssetDocument, "emergency.txt"));
        // The crashed run's log is still the current one; the next log
        // start keeps it one generation back.
        text += "\r\n\r\n前回のゲームのログは、ゲームを続けると次のファイルに残ります。\r\n" +
                platform::Utf8ToCp932(PreviousLogPath());
        SetDlgItemTextA(dialog, IDC_EMERGENCY_TEXT, text.c_str());
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_EMERGENCY_CONTINUE:
            RegWriteDword("main", "SafetyQuit", 0);
            EndDialog(dialog, 1);
            return TRUE;
        case IDC_EMERGENCY_QUIT:
            EndDialog(dialog, 2);
            return TRUE;
        case IDC_EMERGENCY_SUPPORT:
            SendSupportMail(dialog);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

INT_PTR ShowEmergencyDialog()
{
    RegisterDialogResources();
    const INT_PTR result = DialogBoxParamA(g_Instance, MAKEINTRESOURCEA(IDD_EMERGENCY), nullptr, EmergencyDlgProc, 0);
    // A quit signal ended it: as its quit button, the crashed run's log and
    // mark are left for the next start.
    return result == -1 && platform::IsQuitPending() ? 2 : result;
}
