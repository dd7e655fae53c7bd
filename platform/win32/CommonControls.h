// The controls of dialog templates beyond labels, edits, push buttons and
// progress bars: check boxes, radio buttons and group boxes, combo boxes,
// track bars, tab controls, list views and tool tips. Each keeps its state in
// the in-memory model and answers its messages there, so dialog procedures
// run without a display; a dialog host shows the state and feeds the user's
// actions back in through the functions at the end (which tests call too).
#pragma once

#include <string>

#include "platform/win32/Dialogs.h"

// Notifications.
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_HSCROLL = 0x0114;
struct NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};

// Buttons: the kind is the low four bits of the style.
constexpr DWORD BS_CHECKBOX = 0x0002;
constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
constexpr DWORD BS_RADIOBUTTON = 0x0004;
constexpr DWORD BS_GROUPBOX = 0x0007;
constexpr DWORD BS_AUTORADIOBUTTON = 0x0009;
constexpr DWORD BS_TYPEMASK = 0x000F;
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr WPARAM BST_UNCHECKED = 0;
constexpr WPARAM BST_CHECKED = 1;

// Edits: ES_NUMBER takes digits only, ES_PASSWORD shows no text.
constexpr DWORD ES_PASSWORD = 0x0020;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_NUMBER = 0x2000;
constexpr UINT EM_GETSEL = 0x00B0;
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT EM_LIMITTEXT = 0x00C5;
constexpr UINT EM_GETLIMITTEXT = 0x00D5;
constexpr WORD EN_SETFOCUS = 0x0100;
constexpr WORD EN_KILLFOCUS = 0x0200;
constexpr WORD EN_CHANGE = 0x0300;
constexpr WORD EN_UPDATE = 0x0400;

// Labels showing a picture.
constexpr DWORD SS_ICON = 0x0003;

// Combo boxes ("COMBOBOX"); CBS_DROPDOWNLIST picks from the list only.
constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_DELETESTRING = 0x0144;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_GETLBTEXT = 0x0148;
constexpr UINT CB_GETLBTEXTLEN = 0x0149;
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr UINT CB_GETITEMDATA = 0x0150;
constexpr UINT CB_SETITEMDATA = 0x0151;
constexpr UINT CB_GETDROPPEDWIDTH = 0x015F;
constexpr UINT CB_SETDROPPEDWIDTH = 0x0160;
constexpr LRESULT CB_ERR = -1;
constexpr WORD CBN_SELCHANGE = 1;

// Track bars (TRACKBAR_CLASSA): a position within a range, 0 .. 100 until
// set. WM_HSCROLL carries the scroll code in the low word of wParam.
inline constexpr char TRACKBAR_CLASSA[] = "msctls_trackbar32";
constexpr UINT TBM_GETPOS = WM_USER;
constexpr UINT TBM_GETRANGEMIN = WM_USER + 1;
constexpr UINT TBM_GETRANGEMAX = WM_USER + 2;
constexpr UINT TBM_SETPOS = WM_USER + 5;
constexpr UINT TBM_SETRANGE = WM_USER + 6;
constexpr UINT TBM_SETRANGEMIN = WM_USER + 7;
constexpr UINT TBM_SETRANGEMAX = WM_USER + 8;
constexpr UINT TBM_SETTICFREQ = WM_USER + 20;
constexpr UINT TBM_GETTICFREQ = WM_USER + 21; // ours: Windows keeps it to itself
constexpr WORD TB_THUMBPOSITION = 4;
constexpr WORD TB_THUMBTRACK = 5;
constexpr WORD TB_ENDTRACK = 8;

// Tab controls (WC_TABCONTROLA).
inline constexpr char WC_TABCONTROLA[] = "SysTabControl32";
constexpr UINT TCIF_TEXT = 0x0001;
constexpr UINT TCIF_IMAGE = 0x0002;
struct TCITEMA {
    UINT mask;
    DWORD dwState;
    DWORD dwStateMask;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
};
constexpr UINT TCM_GETITEMCOUNT = 0x1304;
constexpr UINT TCM_GETITEMA = 0x1305;
constexpr UINT TCM_INSERTITEMA = 0x1307;
constexpr UINT TCM_DELETEALLITEMS = 0x1309;
constexpr UINT TCM_GETCURSEL = 0x130B;
constexpr UINT TCM_SETCURSEL = 0x130C;
// wParam FALSE: the control's rectangle (lParam, RECT*) becomes the area its
// pages lie in, in the same coordinates.
constexpr UINT TCM_ADJUSTRECT = 0x1328;
constexpr UINT TCN_SELCHANGE = static_cast<UINT>(-551);

// List views (WC_LISTVIEWA), report style: columns of texts.
inline constexpr char WC_LISTVIEWA[] = "SysListView32";
constexpr DWORD LVS_REPORT = 0x0001;
constexpr UINT LVCF_WIDTH = 0x0002;
constexpr UINT LVCF_TEXT = 0x0004;
struct LVCOLUMNA {
    UINT mask;
    int fmt;
    int cx;
    LPSTR pszText;
    int cchTextMax;
    int iSubItem;
};
constexpr UINT LVIF_TEXT = 0x0001;
struct LVITEMA {
    UINT mask;
    int iItem;
    int iSubItem;
    UINT state;
    UINT stateMask;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
};
constexpr UINT LVM_GETITEMCOUNT = 0x1004;
constexpr UINT LVM_DELETEALLITEMS = 0x1009;
constexpr UINT LVM_INSERTITEMA = 0x1007;
constexpr UINT LVM_INSERTCOLUMNA = 0x101B;
constexpr UINT LVM_SETITEMTEXTA = 0x102E;
constexpr UINT LVM_GETITEMTEXTA = 0x102D;
constexpr UINT LVM_GETCOLUMNA = 0x1019;

// A page view (ours: the web page a browser control would show): its window
// text is an HTML page, shown as rich text; links open in the desktop's
// browser.
inline constexpr char HTMLVIEW_CLASSA[] = "HtmlView";

// Tool tips (TOOLTIPS_CLASSA): a pop-up window showing one text per tool.
inline constexpr char TOOLTIPS_CLASSA[] = "tooltips_class32";
constexpr DWORD TTS_ALWAYSTIP = 0x01;
constexpr DWORD TTS_NOPREFIX = 0x02;
constexpr DWORD TTS_BALLOON = 0x40;
constexpr UINT TTF_SUBCLASS = 0x0010;
struct TOOLINFOA {
    UINT cbSize;
    UINT uFlags;
    HWND hwnd;
    UINT_PTR uId;
    RECT rect;
    HINSTANCE hinst;
    LPSTR lpszText;
    LPARAM lParam;
};
constexpr UINT TTM_SETDELAYTIME = WM_USER + 3;
constexpr UINT TTM_ADDTOOLA = WM_USER + 4;
constexpr UINT TTM_SETMAXTIPWIDTH = WM_USER + 24;
constexpr WPARAM TTDT_AUTOPOP = 2;
constexpr WPARAM TTDT_INITIAL = 3;

BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// Text of the number; GetDlgItemInt answers 0 (and *translated FALSE) for a
// text that is not a number.
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);

namespace platform {

// What the user does to a control, as Windows reports it to the control's
// parent. Each answers false when the dialog has no such control (or it
// cannot take the action).

// A tab chosen: the selection moves, then WM_NOTIFY TCN_SELCHANGE.
bool SelectDlgTab(HWND dialog, int id, int index);
// A track bar's thumb dragged (TB_THUMBTRACK) or let go (TB_THUMBPOSITION):
// the position moves (within the range), then WM_HSCROLL with the code.
bool DragDlgTrackBar(HWND dialog, int id, int position, WORD code);
// A combo box line chosen: the selection moves, then CBN_SELCHANGE.
bool SelectDlgComboItem(HWND dialog, int id, int index);
// Text typed into an edit: kept to its limit (in characters), refused (false) with a
// non-digit in a number-only edit; then EN_UPDATE and EN_CHANGE.
bool TypeDlgItemText(HWND dialog, int id, LPCSTR text);
// The focus leaves an edit: EN_KILLFOCUS.
bool LeaveDlgItem(HWND dialog, int id);

// A list view's texts: the row's column, "" when there is none.
std::string ListViewText(HWND listView, int row, int column);

// What shows tool tips on the screen: told when a tool tip gets its tool,
// text or delay, and when it goes. A tool tip shows over its tool after its
// initial delay, for as long as it exists.
class ToolTipHost {
public:
    virtual ~ToolTipHost() = default;
    virtual void ToolTipChanged(HWND toolTip) = 0;
    virtual void ToolTipDestroyed(HWND toolTip) = 0;
};
// Answers the host it replaces; null removes it.
ToolTipHost* SetToolTipHost(ToolTipHost* host);
struct ToolTipInfo {
    HWND tool = nullptr;
    std::string text; // CP932
    int initialDelay = 500;
    int maxWidth = -1;
};
// False for a window that is no tool tip.
bool GetToolTipInfo(HWND toolTip, ToolTipInfo* info);

// Called by the dialog layer for every message a control of this family
// gets (WM_CREATE sets its kind up from the class and style, WM_DESTROY
// drops it); false when the message is not the control's own.
bool CommonControlMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* answer);

} // namespace platform
