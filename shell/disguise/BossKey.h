// The boss key (F1, command 41001): puts up the disguise the settings choose
// for the current display (1 notepad, 2 tray icon, else the black screen)
// and takes it down again after asking. What the main window and the frame
// tick ask of the disguise that is up goes through here.
#pragma once

#include "platform/win32/Types.h"

class FrameHost;
class TDISGUISE;

// The disguise that is up, or null.
extern TDISGUISE* g_Disguise;

// With a disguise up, asks "戻しますか？" and takes it down on Yes; else
// puts one up (the black screen when the chosen kind fails). True when the
// disguise changed.
bool ToggleDisguise();
// Takes the disguise down without asking (the game is ending).
void RemoveDisguise();

// The frame is presented when true; true with no disguise.
bool DisguiseDraw(FrameHost& host);
// 0 when the disguise consumed a main-window message; 1 with none.
int DisguiseHookMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The answer to closing the main window: 2 with no disguise (the game's own
// quit question), 1 to stay (no Yes), 0 to close at once.
int DisguiseConfirmEnd();
// What the disguise substitutes for a show command or answer.
int DisguiseMessageBoxValue(int value);
