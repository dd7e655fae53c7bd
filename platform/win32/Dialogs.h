// Dialogs built from templates. A dialog is a window of the in-memory window
// model with one child window per control, so dialog procedures, control ids
// and texts work (and are testable) without a display; a dialog host shows
// the modal dialog on the screen and feeds the user's clicks back in.
#pragma once

#include <cstddef>

#include "platform/win32/Messages.h"

using INT_PTR = intptr_t;
using DLGPROC = INT_PTR (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

constexpr UINT WM_INITDIALOG = 0x0110;

// Edit and button styles and notifications.
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_AUTOVSCROLL = 0x0040;
constexpr DWORD ES_READONLY = 0x0800;
constexpr DWORD BS_PUSHBUTTON = 0x0000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
constexpr DWORD BS_ICON = 0x0040;
constexpr WORD BN_CLICKED = 0;

// Button and picture-label images.
constexpr UINT BM_GETIMAGE = 0x00F6;
constexpr UINT BM_SETIMAGE = 0x00F7;
constexpr UINT STM_SETIMAGE = 0x0172;
constexpr UINT STM_GETIMAGE = 0x0173;
constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT IMAGE_ICON = 1;

// Progress bars (class PROGRESS_CLASSA): a position within a range, 0 .. 100
// until PBM_SETRANGE gives another (lParam: low word minimum, high word
// maximum). Positions outside the range are clamped.
inline constexpr char PROGRESS_CLASSA[] = "msctls_progress32";
constexpr UINT PBM_SETRANGE = WM_USER + 1;
constexpr UINT PBM_SETPOS = WM_USER + 2;
constexpr UINT PBM_SETSTEP = WM_USER + 4;
constexpr UINT PBM_STEPIT = WM_USER + 5;
// wParam TRUE: the minimum, FALSE: the maximum.
constexpr UINT PBM_GETRANGE = WM_USER + 7;
constexpr UINT PBM_GETPOS = WM_USER + 8;

constexpr WPARAM MAKEWPARAM(WORD low, WORD high) { return static_cast<WPARAM>(low) | (static_cast<WPARAM>(high) << 16); }

// One control: the window class ("STATIC", "EDIT", "BUTTON", "COMBOBOX" or
// one of CommonControls.h), its initial text, id, WS_/ES_/BS_ style bits
// (WS_CHILD is added, and WS_VISIBLE unless the control starts hidden) and
// its rectangle in dialog units.
struct DialogControlTemplate {
    LPCSTR className;
    LPCSTR text;
    WORD id;
    DWORD style;
    short x, y, cx, cy;
    bool hidden = false;
};

// The dialog's caption, font (point size and face) and client size in dialog
// units: a horizontal unit is a quarter of the font's average character
// width, a vertical unit an eighth of its height. With WS_CHILD in style the
// dialog is a child of its parent's client area instead of a pop-up.
struct DialogTemplate {
    LPCSTR caption;
    WORD pointSize;
    LPCSTR fontFace;
    short cx, cy;
    const DialogControlTemplate* controls;
    size_t controlCount;
    DWORD style = 0;
};

// Resources: registered once at start-up by the code that owns them. The
// template must outlive the program.
void RegisterDialogResource(WORD id, const DialogTemplate* dialogTemplate);

// Creates the dialog, sends WM_INITDIALOG (wParam: the first shown tab stop, given the keyboard
// on TRUE; lParam: parameter), has the dialog host show it (the window becomes visible) and runs the calling thread's
// messages until EndDialog; then destroys it and answers EndDialog's result.
// -1 when the template is unknown, when there is no host to show the dialog,
// or when WM_QUIT came first (it is posted again for the caller's loop) or
// waited already (the dialog is not shown): a caller takes -1 for no answer.
// The procedure answers TRUE for a message it handled; WM_CLOSE it leaves
// alone is sent on as the command IDCANCEL.
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC procedure, LPARAM parameter);
BOOL EndDialog(HWND dialog, INT_PTR result);
// A modeless dialog: created, sent WM_INITDIALOG and shown by the host (when
// there is one) without a loop of its own; it lives until DestroyWindow,
// which sends the procedure WM_DESTROY. Null when the template is unknown.
HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC procedure, LPARAM parameter);

HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND control);
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
// Copies at most size - 1 bytes and answers their number.
UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int size);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);

namespace platform {

// What shows modal dialogs. With none installed a dialog cannot be shown:
// DialogBoxParamA notes that on stderr and answers -1.
class DialogHost {
public:
    virtual ~DialogHost() = default;
    // After WM_INITDIALOG; the user may end the dialog right here.
    virtual void ShowDialog(HWND dialog) = 0;
    // After EndDialog (or WM_QUIT), before the dialog is destroyed; for a
    // modeless dialog, when it is destroyed.
    virtual void HideDialog(HWND dialog) = 0;
    // A control's text or image changed (also before ShowDialog).
    virtual void ControlChanged(HWND dialog, HWND control) = 0;
};

// Answers the host it replaces; null removes it.
DialogHost* SetDialogHost(DialogHost* host);
// Whether a host is installed, so that a modal dialog can be shown.
bool CanShowDialogs();

// Whether a live dialog was made by CreateDialogParamA.
bool IsModelessDialog(HWND dialog);
// The template a live dialog was built from, or null.
const DialogTemplate* GetDialogTemplate(HWND dialog);
// What a click on the button does: an automatic check box toggles, an
// automatic radio button is checked and the others beside it unchecked, then
// WM_COMMAND (id, BN_CLICKED, the button) is sent to the dialog. False when
// the dialog has no such control or it is disabled.
bool ClickDlgButton(HWND dialog, int id);
// The first half of a click: the automatic buttons' change of state (for a
// host that posts the command itself).
void PressAutoButton(HWND button);
// Controls tell the host of their dialog that what they show changed.
void NoteDlgControlChanged(HWND control);

} // namespace platform
