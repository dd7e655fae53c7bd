// Modal dialogs on the screen: a QDialog built from the dialog's template,
// its widgets placed in dialog units of the template's font. Clicks and
// Escape reach the dialog procedure through the message queue.
#pragma once

#include <string>

#include "platform/win32/Types.h"

namespace platform::qt {

// Installed by the screen's start, removed by its stop.
void InstallDialogHost();
void RemoveDialogHost();

// What the user does to a shown dialog: presses a button, or closes it with
// Escape or the title bar. False when the dialog or button is not shown.
bool PressShownButton(HWND dialog, int id);
bool CloseShownDialog(HWND dialog);
// The text a shown control displays (UTF-8); "" when it is not shown.
std::string ShownControlText(HWND dialog, int id);

} // namespace platform::qt
