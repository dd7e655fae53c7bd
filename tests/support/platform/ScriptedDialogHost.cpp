#include "tests/support/platform/ScriptedDialogHost.h"

#include <utility>

ScriptedDialogHost::ScriptedDialogHost(User user)
    : m_user(std::move(user)), m_previous(platform::SetDialogHost(this))
{
}

ScriptedDialogHost::~ScriptedDialogHost() { platform::SetDialogHost(m_previous); }

void ScriptedDialogHost::ShowDialog(HWND dialog)
{
    shownCaptions.push_back(platform::GetDialogTemplate(dialog)->caption);
    m_user(dialog);
}

std::string DlgItemText(HWND dialog, int id)
{
    std::string text(static_cast<size_t>(GetWindowTextLengthA(GetDlgItem(dialog, id))) + 1, '\0');
    text.resize(GetDlgItemTextA(dialog, id, text.data(), static_cast<int>(text.size())));
    return text;
}

INT_PTR EndOnOkOrCancel(HWND dialog, WPARAM wParam)
{
    if (LOWORD(wParam) != 1 && LOWORD(wParam) != 2)
        return FALSE;
    EndDialog(dialog, LOWORD(wParam) == 1 ? 10 : 20);
    return TRUE;
}
