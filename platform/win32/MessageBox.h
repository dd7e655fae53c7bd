// Message boxes. What shows them is a replaceable handler, so that the screen
// backend can put up a real dialog and tests can answer for the user.
#pragma once

#include "platform/win32/Types.h"

// Button sets (the low four bits of the type).
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_TYPEMASK = 0xF;

constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x40;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0xF0;

constexpr UINT MB_DEFBUTTON1 = 0x000;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;
constexpr UINT MB_DEFMASK = 0xF00;

constexpr UINT MB_TASKMODAL = 0x2000;
constexpr UINT MB_SETFOREGROUND = 0x10000;
constexpr UINT MB_TOPMOST = 0x40000;

// The button that was chosen.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Shows the box and answers the chosen button; 0 when the button set is not
// one of the above, and 0 when the program is quitting (the main thread's
// WM_QUIT waits, platform::IsQuitPending): the box is then not shown, or
// the quit closed it. Text and caption are CP932; null stands for "". The
// box is shown by the main thread: another thread waits until the main
// thread's next PeekMessageA or GetMessageA has shown it.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// Handlers get text and caption never null and a known button set.
using MessageBoxHandler = int (*)(HWND owner, const char* text, const char* caption, UINT type);

// Returns the handler it replaces; null puts back the default one, which has
// no screen: it prints "caption: text" on stderr and answers the declining
// button (Cancel, else No, else Abort, else OK).
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);
