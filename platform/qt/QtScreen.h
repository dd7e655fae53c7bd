// The desktop screen on Qt 6: one QApplication, a top-level Qt window for
// each of our top-level windows once it is shown, message boxes as
// QMessageBox, modal dialogs as QDialog, the pointer, the clipboard and the desktop's URL handlers.
// Qt's events reach the game through the message queue's pump hook.
#pragma once

#include <string>

namespace platform {

// False (with a line on standard error) when no display can be opened.
bool StartScreen();
// Closes every Qt window and the QApplication; safe without a start.
void StopScreen();
// What the user types (UTF-8, one key a character), sent where the desktop
// sends keys: to the window that has the keyboard. False when none has it.
bool TypeOnScreen(const std::string& utf8Text);

} // namespace platform
