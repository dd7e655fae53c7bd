// The support request: the last log and the support notes go to the
// clipboard, and the desktop's mail program opens a prepared mail. The
// settings dialog's information page copies the log the same way.
#pragma once

#include <string>

#include "platform/win32/Types.h"

void SendSupportMail(HWND owner);
// The text (CP932) as the clipboard's CF_TEXT.
void PutTextOnClipboard(HWND owner, const std::string& text);
// The game's log file as it is now.
std::string ReadLogFile();
