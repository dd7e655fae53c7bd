/*
 * Blocks in a modal box owned by the page; a failed box counts as No.
 */
#include "shell/settings/SettingsQuestions.h"

#include "platform/win32/MessageBox.h"

bool AskResetPage(HWND page)
{
    return MessageBoxA(page, "このページの設定を全て初期設定に戻しますか？", "確認",
                       MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}
