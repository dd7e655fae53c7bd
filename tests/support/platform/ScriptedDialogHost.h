// A dialog host for tests: the user is a function that gets each dialog once
// it is shown and acts on it (usually ClickDlgButton). Installed for the
// object's lifetime.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/win32/Dialogs.h"

class ScriptedDialogHost final : public platform::DialogHost {
public:
    using User = std::function<void(HWND dialog)>;

    explicit ScriptedDialogHost(User user);
    ~ScriptedDialogHost() override;

    void ShowDialog(HWND dialog) override;
    void HideDialog(HWND) override {}
    void ControlChanged(HWND, HWND control) override { changedControls.push_back(control); }

    // The captions of the dialogs shown, in order.
    std::vector<std::string> shownCaptions;
    std::vector<HWND> changedControls;

private:
    User m_user;
    platform::DialogHost* m_previous;
};

// The control's text as the dialog holds it.
std::string DlgItemText(HWND dialog, int id);

// A test procedure's answer to WM_COMMAND: OK ends the dialog with 10,
// Cancel with 20 (so neither is mistaken for a bare button id).
INT_PTR EndOnOkOrCancel(HWND dialog, WPARAM wParam);
