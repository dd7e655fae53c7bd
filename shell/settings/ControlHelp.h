// Help balloons on dialog controls: a control with help shows its text in a
// balloon once the pointer has rested on it for the "BalloonTime" delay,
// while "BalloonEnable" is on.
#pragma once

#include <cstddef>

#include "platform/win32/Dialogs.h"

// Subclasses the control; nothing happens for a control that already has
// help. The text is copied.
void SetControlHelp(HWND control, const char* text);
// The subclass procedure.
LRESULT ControlHelpProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);

// One help text for several controls of a page.
struct ControlHelpText {
    int id;
    const char* text;
};
template <size_t N>
void SetControlHelpTexts(HWND page, const ControlHelpText (&texts)[N])
{
    for (const ControlHelpText& help : texts)
        SetControlHelp(GetDlgItem(page, help.id), help.text);
}
