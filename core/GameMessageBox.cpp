/*
 * Opens the dialog-mode bracket, blocks in MessageBoxA until it is answered, then closes the
 * bracket and passes the answer on.
 */
#include "core/GameMessageBox.h"

#include "platform/win32/MessageBox.h"
#include "core/DialogMode.h"

HWND g_MessageBoxOwner = nullptr;

int ShowGameMessageBox(const char* text, const char* caption, UINT type)
{
    SetDialogMode(true);
    const int answer = MessageBoxA(g_MessageBoxOwner, text, caption, type);
    SetDialogMode(false);
    return answer;
}
