// The support request: the last log and the support notes go to the
// clipboard, and the desktop's mail program opens a prepared mail.
#pragma once

#include "platform/win32/Types.h"

void SendSupportMail(HWND owner);
