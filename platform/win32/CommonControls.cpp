/*
 * Holds the state of the common controls and answers their messages without drawing anything.
 * CommonControlMessage registers a control on WM_CREATE, hands later messages to the handler for
 * its kind and drops the state on WM_DESTROY; afterwards the dialog or the tool tip host hears of
 * changes. The state sits in one map behind one mutex, held while a handler runs and released
 * before anything is sent or notified. The functions at the end act as the user would: they change
 * a control by message and then send its parent the notification that such an action brings.
 */
#include "platform/win32/CommonControls.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/Strings.h"

namespace {

// Other marks a control that is registered but whose messages are all left unhandled.
enum class Kind { Other, Button, Edit, Combo, TrackBar, Tab, ListView, Progress, ToolTip };

// One control's state; each kind uses its own part.
struct ControlState {
    Kind kind = Kind::Other;
    // The style given at creation; later style changes do not reach it.
    DWORD style = 0;
    // Buttons.
    WPARAM check = BST_UNCHECKED;
    // Edits.
    int limit = 30000;
    // Kept as EM_SETSEL gave them, without a check against the text's length.
    int selectionStart = 0;
    int selectionEnd = 0;
    // Combo boxes (lines with their data) and tab controls (lines only).
    std::vector<std::pair<std::string, LPARAM>> lines;
    // Index into lines, -1 for none; combo boxes and tab controls share it.
    int selection = -1;
    int droppedWidth = 0;
    // Track bars and progress bars.
    int minimum = 0;
    int maximum = 100;
    // The setters clamp it, so it stays within minimum and maximum.
    int position = 0;
    int tickFrequency = 1;
    int step = 10;
    // List views: column titles, then rows of column texts.
    std::vector<std::string> columns;
    // A row holds texts only up to the last column set, so it can be shorter than columns.
    std::vector<std::vector<std::string>> rows;
    // Tool tips.
    platform::ToolTipInfo toolTip;
};

// The mutex guards both the map and the host pointer. It is not recursive, so code that holds it
// must not send a message that leads back here.
struct State {
    std::mutex mutex;
    std::map<HWND, ControlState> controls;
    platform::ToolTipHost* toolTipHost = nullptr;
};

// Built on first use, so it is ready even for a control made during static initialisation.
State& Global()
{
    static State state;
    return state;
}

// Window class names compare without regard to case, so "Button" and "BUTTON" are the same kind. A
// list view counts only in report style, because rows and columns are all that is modelled here.
Kind KindOf(LPCSTR className, DWORD style)
{
    if (lstrcmpiA(className, "BUTTON") == 0)
        return Kind::Button;
    if (lstrcmpiA(className, "EDIT") == 0)
        return Kind::Edit;
    if (lstrcmpiA(className, "COMBOBOX") == 0)
        return Kind::Combo;
    if (lstrcmpiA(className, TRACKBAR_CLASSA) == 0)
        return Kind::TrackBar;
    if (lstrcmpiA(className, WC_TABCONTROLA) == 0)
        return Kind::Tab;
    if (lstrcmpiA(className, WC_LISTVIEWA) == 0)
        return (style & LVS_REPORT) != 0 ? Kind::ListView : Kind::Other;
    if (lstrcmpiA(className, PROGRESS_CLASSA) == 0)
        return Kind::Progress;
    if (lstrcmpiA(className, TOOLTIPS_CLASSA) == 0)
        return Kind::ToolTip;
    return Kind::Other;
}

// Turns a null pointer into empty text, since a std::string must not be built from null.
std::string TextAt(LPCSTR text) { return text != nullptr ? text : ""; }

// Copies a line out as GetWindowTextA does: at most size - 1 bytes.
LRESULT CopyOut(const std::string& line, LPSTR out, int size)
{
    if (out == nullptr || size <= 0)
        return 0;
    // One byte is kept back for the terminator: "hello" into a size of 4 gives "hel" and the
    // answer 3.
    const size_t count = std::min(line.size(), static_cast<size_t>(size - 1));
    std::memcpy(out, line.data(), count);
    out[count] = '\0';
    return static_cast<LRESULT>(count);
}

// The check value is stored as it comes. Setting one radio button does not clear the others of its
// group here; each button knows only its own state.
LRESULT ButtonMessage(ControlState& button, UINT message, WPARAM wParam, bool* handled)
{
    switch (message) {
    case BM_GETCHECK: return static_cast<LRESULT>(button.check);
    case BM_SETCHECK: button.check = wParam; return 0;
    default: *handled = false; return 0;
    }
}

LRESULT EditMessage(ControlState& edit, UINT message, WPARAM wParam, LPARAM lParam, bool* handled)
{
    switch (message) {
    // A limit of 0 asks for the largest one, not for an edit that takes nothing.
    case EM_LIMITTEXT: edit.limit = wParam != 0 ? static_cast<int>(wParam) : 0x7FFFFFFE; return 0;
    case EM_GETLIMITTEXT: return edit.limit;
    case EM_SETSEL:
        edit.selectionStart = static_cast<int>(wParam);
        edit.selectionEnd = static_cast<int>(lParam);
        return 0;
    // Either pointer may be null. The pointers receive the full values, while the packed answer
    // keeps only the low 16 bits of each.
    case EM_GETSEL:
        if (wParam != 0)
            *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(edit.selectionStart);
        if (lParam != 0)
            *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(edit.selectionEnd);
        return MAKELONG(static_cast<WORD>(edit.selectionStart), static_cast<WORD>(edit.selectionEnd));
    default: *handled = false; return 0;
    }
}

// WPARAM is unsigned, so an index of -1 arrives as a huge number and fails this one test as well.
bool ValidLine(const ControlState& control, WPARAM index) { return index < control.lines.size(); }

LRESULT ComboMessage(ControlState& combo, UINT message, WPARAM wParam, LPARAM lParam, bool* handled)
{
    switch (message) {
    // Lines are appended and never sorted, so the answer, the new line's index, is the last one.
    // Its item data starts as 0.
    case CB_ADDSTRING:
        combo.lines.emplace_back(TextAt(reinterpret_cast<LPCSTR>(lParam)), 0);
        return static_cast<LRESULT>(combo.lines.size() - 1);
    case CB_DELETESTRING:
        if (!ValidLine(combo, wParam))
            return CB_ERR;
        combo.lines.erase(combo.lines.begin() + static_cast<long>(wParam));
        if (combo.selection >= static_cast<int>(combo.lines.size()))
            combo.selection = -1;
        return static_cast<LRESULT>(combo.lines.size());
    case CB_RESETCONTENT:
        combo.lines.clear();
        combo.selection = -1;
        return 0;
    case CB_GETCOUNT: return static_cast<LRESULT>(combo.lines.size());
    case CB_GETCURSEL: return combo.selection;
    case CB_SETCURSEL:
        // -1 (or any line that is not there) leaves no selection.
        combo.selection = ValidLine(combo, wParam) ? static_cast<int>(wParam) : -1;
        return combo.selection;
    case CB_GETLBTEXT:
        if (!ValidLine(combo, wParam))
            return CB_ERR;
        // The message carries no buffer size, so the whole line and its terminator are written.
        // The caller must provide CB_GETLBTEXTLEN + 1 bytes.
        return CopyOut(combo.lines[wParam].first, reinterpret_cast<LPSTR>(lParam),
                       static_cast<int>(combo.lines[wParam].first.size() + 1));
    case CB_GETLBTEXTLEN:
        return ValidLine(combo, wParam) ? static_cast<LRESULT>(combo.lines[wParam].first.size()) : CB_ERR;
    case CB_GETITEMDATA: return ValidLine(combo, wParam) ? combo.lines[wParam].second : CB_ERR;
    case CB_SETITEMDATA:
        if (!ValidLine(combo, wParam))
            return CB_ERR;
        combo.lines[wParam].second = lParam;
        return 0;
    case CB_GETDROPPEDWIDTH: return combo.droppedWidth;
    case CB_SETDROPPEDWIDTH: combo.droppedWidth = static_cast<int>(wParam); return combo.droppedWidth;
    default: *handled = false; return 0;
    }
}

// Messages that can move the position or the range break out of the switch to the clamp at the
// end; the others return at once.
LRESULT TrackBarMessage(ControlState& bar, UINT message, WPARAM wParam, LPARAM lParam, bool* handled)
{
    switch (message) {
    case TBM_GETPOS: return bar.position;
    case TBM_GETRANGEMIN: return bar.minimum;
    case TBM_GETRANGEMAX: return bar.maximum;
    case TBM_SETPOS: bar.position = static_cast<int>(lParam); break;
    case TBM_SETRANGE:
        // Both halves are read as signed 16-bit numbers, so a low word of 0xFFF6 is a minimum of
        // -10.
        bar.minimum = static_cast<short>(LOWORD(static_cast<uintptr_t>(lParam)));
        bar.maximum = static_cast<short>(HIWORD(static_cast<uintptr_t>(lParam)));
        break;
    case TBM_SETRANGEMIN: bar.minimum = static_cast<int>(lParam); break;
    case TBM_SETRANGEMAX: bar.maximum = static_cast<int>(lParam); break;
    // At least 1, so that stepping from tick to tick always advances.
    case TBM_SETTICFREQ: bar.tickFrequency = std::max(1, static_cast<int>(wParam)); return 0;
    case TBM_GETTICFREQ: return bar.tickFrequency;
    default: *handled = false; return 0;
    }
    // The two ends can be set one at a time, so the minimum may pass the maximum for a while.
    // Taking the larger as the upper end keeps std::clamp's precondition: with 0 to 100, a new
    // minimum of 200 puts the position at 200, where it stays when the maximum then becomes 300.
    bar.position = std::clamp(bar.position, bar.minimum, std::max(bar.minimum, bar.maximum));
    return 0;
}

// Answers the previous position for the setters, the previous range for
// PBM_SETRANGE.
LRESULT ProgressMessage(ControlState& bar, UINT message, WPARAM wParam, LPARAM lParam, bool* handled)
{
    // Read before the switch, since the setters answer with the value they replace.
    const int previous = bar.position;
    switch (message) {
    case PBM_SETRANGE: {
        // Packed before the ends are overwritten: the default range of 0 to 100 answers
        // 0x00640000.
        const LRESULT range = MAKELONG(static_cast<WORD>(bar.minimum), static_cast<WORD>(bar.maximum));
        // Unlike the track bar's, these halves are unsigned, so the range runs within 0 to 65535.
        bar.minimum = LOWORD(static_cast<uintptr_t>(lParam));
        bar.maximum = HIWORD(static_cast<uintptr_t>(lParam));
        bar.position = std::clamp(bar.position, bar.minimum, bar.maximum);
        return range;
    }
    case PBM_SETPOS: bar.position = std::clamp(static_cast<int>(wParam), bar.minimum, bar.maximum); return previous;
    case PBM_SETSTEP: bar.step = static_cast<int>(wParam); return previous;
    // Stops at the end instead of wrapping: from 95 with a step of 10 and a maximum of 100 it goes
    // to 100 and stays there.
    case PBM_STEPIT: bar.position = std::clamp(bar.position + bar.step, bar.minimum, bar.maximum); return previous;
    case PBM_GETRANGE: return wParam != 0 ? bar.minimum : bar.maximum;
    case PBM_GETPOS: return bar.position;
    default: *handled = false; return 0;
    }
}

// Tabs sit in a row 14 dialog units high along the top; pages lie below,
// inside a 2-unit border.
LRESULT TabMessage(ControlState& tabs, UINT message, WPARAM wParam, LPARAM lParam, bool* handled)
{
    switch (message) {
    case TCM_GETITEMCOUNT: return static_cast<LRESULT>(tabs.lines.size());
    case TCM_INSERTITEMA: {
        const auto* item = reinterpret_cast<const TCITEMA*>(lParam);
        if (item == nullptr)
            return -1;
        // An index past the end appends, so a caller may pass any large number to add a tab last.
        const size_t at = std::min(static_cast<size_t>(wParam), tabs.lines.size());
        const std::string text = (item->mask & TCIF_TEXT) != 0 ? TextAt(item->pszText) : "";
        tabs.lines.insert(tabs.lines.begin() + static_cast<long>(at), {text, item->lParam});
        // The first tab selects itself, so a control with tabs always has a selection. A tab put
        // in at or before the selected one moves the index along: with 1 selected, an insert at 0
        // makes it 2, still the same tab.
        if (tabs.selection < 0)
            tabs.selection = 0;
        else if (static_cast<int>(at) <= tabs.selection)
            ++tabs.selection;
        return static_cast<LRESULT>(at);
    }
    case TCM_GETITEMA: {
        auto* item = reinterpret_cast<TCITEMA*>(lParam);
        if (item == nullptr || !ValidLine(tabs, wParam))
            return FALSE;
        if ((item->mask & TCIF_TEXT) != 0)
            CopyOut(tabs.lines[wParam].first, item->pszText, item->cchTextMax);
        // Filled in whatever the mask says; the text is copied only on request.
        item->lParam = tabs.lines[wParam].second;
        return TRUE;
    }
    case TCM_DELETEALLITEMS:
        tabs.lines.clear();
        tabs.selection = -1;
        return TRUE;
    case TCM_GETCURSEL: return tabs.selection;
    case TCM_SETCURSEL: {
        const int previous = tabs.selection;
        // Answers -1 for a missing tab and leaves the selection alone. As a control with tabs
        // always has one selected, -1 cannot be mistaken for a previous selection.
        if (!ValidLine(tabs, wParam))
            return -1;
        tabs.selection = static_cast<int>(wParam);
        return previous;
    }
    case TCM_ADJUSTRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (rect == nullptr)
            return 0;
        // A wParam of 0 goes from the control's rectangle to the page's, anything else goes back.
        // (0, 0, 100, 50) shrinks to (2, 14, 98, 48), and the reverse restores it exactly.
        const int sign = wParam != 0 ? -1 : 1;
        rect->left += 2 * sign;
        rect->right -= 2 * sign;
        rect->top += 14 * sign;
        rect->bottom -= 2 * sign;
        return 0;
    }
    default: *handled = false; return 0;
    }
}

// The pointer leads into list.rows and holds only until rows are inserted or cleared. Null for a
// row that is not there, negative ones included.
std::vector<std::string>* RowOf(ControlState& list, int row)
{
    return row >= 0 && static_cast<size_t>(row) < list.rows.size() ? &list.rows[static_cast<size_t>(row)] : nullptr;
}

LRESULT ListViewMessage(ControlState& list, UINT message, WPARAM wParam, LPARAM lParam, bool* handled)
{
    switch (message) {
    case LVM_GETITEMCOUNT: return static_cast<LRESULT>(list.rows.size());
    case LVM_DELETEALLITEMS: list.rows.clear(); return TRUE;
    case LVM_INSERTCOLUMNA: {
        const auto* column = reinterpret_cast<const LVCOLUMNA*>(lParam);
        if (column == nullptr)
            return -1;
        const size_t at = std::min(static_cast<size_t>(wParam), list.columns.size());
        list.columns.insert(list.columns.begin() + static_cast<long>(at),
                            (column->mask & LVCF_TEXT) != 0 ? TextAt(column->pszText) : "");
        return static_cast<LRESULT>(at);
    }
    case LVM_GETCOLUMNA: {
        auto* column = reinterpret_cast<LVCOLUMNA*>(lParam);
        if (column == nullptr || wParam >= list.columns.size())
            return FALSE;
        if ((column->mask & LVCF_TEXT) != 0)
            CopyOut(list.columns[wParam], column->pszText, column->cchTextMax);
        return TRUE;
    }
    case LVM_INSERTITEMA: {
        const auto* item = reinterpret_cast<const LVITEMA*>(lParam);
        // Only a whole row can be inserted; the texts of its further columns follow through
        // LVM_SETITEMTEXTA.
        if (item == nullptr || item->iSubItem != 0)
            return -1;
        // A negative index goes to the front and one past the end to the back. The answer is the
        // place really taken, which the caller needs for setting the other columns.
        const size_t at = std::min(static_cast<size_t>(std::max(item->iItem, 0)), list.rows.size());
        list.rows.insert(list.rows.begin() + static_cast<long>(at),
                         {(item->mask & LVIF_TEXT) != 0 ? TextAt(item->pszText) : ""});
        return static_cast<LRESULT>(at);
    }
    case LVM_SETITEMTEXTA: {
        const auto* item = reinterpret_cast<const LVITEMA*>(lParam);
        std::vector<std::string>* row = RowOf(list, static_cast<int>(wParam));
        if (item == nullptr || row == nullptr || item->iSubItem < 0)
            return FALSE;
        // A new row has one text. Setting column 2 grows it to three, with column 1 empty, and the
        // number of titled columns is not consulted.
        if (row->size() <= static_cast<size_t>(item->iSubItem))
            row->resize(static_cast<size_t>(item->iSubItem) + 1);
        (*row)[static_cast<size_t>(item->iSubItem)] = TextAt(item->pszText);
        return TRUE;
    }
    case LVM_GETITEMTEXTA: {
        auto* item = reinterpret_cast<LVITEMA*>(lParam);
        std::vector<std::string>* row = RowOf(list, static_cast<int>(wParam));
        if (item == nullptr || row == nullptr || item->iSubItem < 0)
            return 0;
        const size_t column = static_cast<size_t>(item->iSubItem);
        // A column the row has not grown to reads as empty text, not as a failure.
        return CopyOut(column < row->size() ? (*row)[column] : "", item->pszText, item->cchTextMax);
    }
    default: *handled = false; return 0;
    }
}

LRESULT ToolTipMessage(ControlState& tip, UINT message, WPARAM wParam, LPARAM lParam, bool* handled)
{
    switch (message) {
    case TTM_ADDTOOLA: {
        const auto* tool = reinterpret_cast<const TOOLINFOA*>(lParam);
        if (tool == nullptr)
            return FALSE;
        // A tool tip keeps a single tool: adding another replaces the window and the text.
        tip.toolTip.tool = tool->hwnd;
        tip.toolTip.text = TextAt(tool->lpszText);
        return TRUE;
    }
    case TTM_SETMAXTIPWIDTH: {
        const int previous = tip.toolTip.maxWidth;
        tip.toolTip.maxWidth = static_cast<int>(lParam);
        return previous;
    }
    case TTM_SETDELAYTIME:
        // Only the initial delay is kept, from the low word; the other delays are accepted and
        // ignored.
        if (wParam == TTDT_INITIAL)
            tip.toolTip.initialDelay = static_cast<int>(LOWORD(static_cast<uintptr_t>(lParam)));
        return 0;
    default: *handled = false; return 0;
    }
}

// Goes by kind first because different kinds reuse the same message numbers. The caller sets
// handled to true, and the handlers only ever clear it. This runs with the mutex held, so no
// handler may send messages.
LRESULT KindMessage(ControlState& control, UINT message, WPARAM wParam, LPARAM lParam, bool* handled)
{
    switch (control.kind) {
    case Kind::Button: return ButtonMessage(control, message, wParam, handled);
    case Kind::Edit: return EditMessage(control, message, wParam, lParam, handled);
    case Kind::Combo: return ComboMessage(control, message, wParam, lParam, handled);
    case Kind::TrackBar: return TrackBarMessage(control, message, wParam, lParam, handled);
    case Kind::Tab: return TabMessage(control, message, wParam, lParam, handled);
    case Kind::ListView: return ListViewMessage(control, message, wParam, lParam, handled);
    case Kind::Progress: return ProgressMessage(control, message, wParam, lParam, handled);
    case Kind::ToolTip: return ToolTipMessage(control, message, wParam, lParam, handled);
    case Kind::Other: break;
    }
    *handled = false;
    return 0;
}

// Messages that only ask change nothing the screen shows. Track bars and
// progress bars share message numbers, so theirs go by kind.
bool OnlyAsks(Kind kind, UINT message)
{
    if (kind == Kind::TrackBar)
        return message == TBM_GETPOS || message == TBM_GETRANGEMIN || message == TBM_GETRANGEMAX ||
               message == TBM_GETTICFREQ;
    if (kind == Kind::Progress)
        return message == PBM_GETRANGE || message == PBM_GETPOS;
    // A new message that only reads belongs in this list; otherwise each read would be reported to
    // the dialog as a change.
    switch (message) {
    case BM_GETCHECK:
    case EM_GETSEL:
    case EM_GETLIMITTEXT:
    case CB_GETCOUNT:
    case CB_GETCURSEL:
    case CB_GETLBTEXT:
    case CB_GETLBTEXTLEN:
    case CB_GETITEMDATA:
    case CB_GETDROPPEDWIDTH:
    case TCM_GETITEMCOUNT:
    case TCM_GETITEMA:
    case TCM_GETCURSEL:
    case TCM_ADJUSTRECT:
    case LVM_GETITEMCOUNT:
    case LVM_GETCOLUMNA:
    case LVM_GETITEMTEXTA: return true;
    default: return false;
    }
}

// Locks only to copy the pointer, so that the host is then called without the mutex and may ask
// for GetToolTipInfo.
platform::ToolTipHost* ToolTipHostOf(State& state)
{
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.toolTipHost;
}

// With the mutex released: hosts call back in.
void NoteChanged(HWND control, Kind kind, UINT message, bool destroyed)
{
    // Tool tips report to their host, both on change and on destruction. Other controls report to
    // the dialog code, and only changes.
    if (kind == Kind::ToolTip) {
        if (platform::ToolTipHost* host = ToolTipHostOf(Global()))
            destroyed ? host->ToolTipDestroyed(control) : host->ToolTipChanged(control);
        return;
    }
    if (!destroyed && !OnlyAsks(kind, message))
        platform::NoteDlgControlChanged(control);
}

// The caller must hold the mutex, and must not use the pointer after releasing it, since a
// WM_DESTROY may erase the entry.
ControlState* FindLocked(HWND control)
{
    auto found = Global().controls.find(control);
    return found != Global().controls.end() ? &found->second : nullptr;
}

// Looks the control up before taking the mutex, and answers null both for a missing control and
// for one of another kind, so the callers need a single test.
HWND ControlOf(HWND dialog, int id, Kind kind)
{
    HWND control = GetDlgItem(dialog, id);
    std::lock_guard<std::mutex> lock(Global().mutex);
    const ControlState* state = FindLocked(control);
    return state != nullptr && state->kind == kind ? control : nullptr;
}

// Sends the parent WM_COMMAND with the control's id in the low word and the code in the high word.
// The parent may query the control while it answers, so the mutex must be free here.
void Notify(HWND control, WORD code)
{
    SendMessageA(GetParent(control), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(control)), code),
                 reinterpret_cast<LPARAM>(control));
}

// Empty text passes. GetDlgItemInt therefore tests for it separately, while TypeDlgItemText relies
// on it to let a numeric edit be cleared.
bool IsDigits(const char* text)
{
    for (; *text != '\0'; ++text)
        if (*text < '0' || *text > '9')
            return false;
    return true;
}

} // namespace

BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    HWND button = GetDlgItem(dialog, id);
    if (button == nullptr)
        return FALSE;
    SendMessageA(button, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    return static_cast<UINT>(SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned)
{
    // The flag decides how the same bits read: 0xFFFFFFFF becomes "-1" when signed and
    // "4294967295" when not.
    const std::string text =
        isSigned != FALSE ? std::to_string(static_cast<int>(value)) : std::to_string(static_cast<unsigned>(value));
    return SetDlgItemTextA(dialog, id, text.c_str());
}

// Takes leading spaces, a minus sign if signed, and then digits to the end of the text. " -12"
// gives -12 when signed; unsigned, the minus is no digit and the read fails. As 0 is both a value
// and the failure answer, only translated tells them apart.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned)
{
    char text[32];
    GetDlgItemTextA(dialog, id, text, sizeof text);
    const char* digits = text;
    while (*digits == ' ')
        ++digits;
    const bool negative = isSigned != FALSE && *digits == '-';
    if (negative)
        ++digits;
    // Refuses empty text and a lone minus sign, both of which IsDigits would let through.
    const bool ok = *digits != '\0' && IsDigits(digits);
    if (translated != nullptr)
        *translated = ok ? TRUE : FALSE;
    if (!ok)
        return 0;
    const long long value = std::strtoll(digits, nullptr, 10);
    return static_cast<UINT>(negative ? -value : value);
}

namespace platform {

// Answers true only if the control's handler took the message; answer has a meaning only then.
// Creation and destruction are noted but answered false, so the caller goes on with its own
// handling of them. The kind is copied out under the lock because the notification comes after it,
// when the state may already be gone.
bool CommonControlMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* answer)
{
    Kind kind = Kind::Other;
    bool handled = true;
    {
        std::lock_guard<std::mutex> lock(Global().mutex);
        if (message == WM_CREATE) {
            const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
            ControlState state;
            state.kind = KindOf(create->lpszClass, static_cast<DWORD>(create->style));
            state.style = static_cast<DWORD>(create->style);
            // Assignment rather than insertion: if a handle is used again, the new control starts
            // with fresh state.
            Global().controls[control] = std::move(state);
            return false;
        }
        ControlState* state = FindLocked(control);
        // Windows never registered by a WM_CREATE are none of this code's business.
        if (state == nullptr)
            return false;
        kind = state->kind;
        if (message == WM_DESTROY) {
            Global().controls.erase(control);
            handled = false;
        } else {
            *answer = KindMessage(*state, message, wParam, lParam, &handled);
        }
    }
    // The entry is erased by now, so a host that asks about the destroyed tool tip gets false from
    // GetToolTipInfo.
    if (message == WM_DESTROY)
        NoteChanged(control, kind, message, true);
    else if (handled)
        NoteChanged(control, kind, message, false);
    return handled;
}

// Answers the host that was set before, so that a caller can put it back.
ToolTipHost* SetToolTipHost(ToolTipHost* host)
{
    std::lock_guard<std::mutex> lock(Global().mutex);
    return std::exchange(Global().toolTipHost, host);
}

// Hands out a copy, which stays usable after the lock is gone. On false, info is left as it was.
bool GetToolTipInfo(HWND toolTip, ToolTipInfo* info)
{
    std::lock_guard<std::mutex> lock(Global().mutex);
    const ControlState* state = FindLocked(toolTip);
    if (state == nullptr || state->kind != Kind::ToolTip)
        return false;
    *info = state->toolTip;
    return true;
}

// Setting the selection by message notifies nobody, so the TCN_SELCHANGE a click would bring is
// sent here, after the change, and the parent already reads the new tab. It is sent also if that
// tab was selected before.
bool SelectDlgTab(HWND dialog, int id, int index)
{
    HWND tabs = ControlOf(dialog, id, Kind::Tab);
    if (tabs == nullptr || SendMessageA(tabs, TCM_SETCURSEL, static_cast<WPARAM>(index), 0) == -1)
        return false;
    // Lives on the stack, which is enough because SendMessageA returns only after the parent has
    // handled it.
    NMHDR header{tabs, static_cast<UINT_PTR>(id), TCN_SELCHANGE};
    SendMessageA(GetParent(tabs), WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&header));
    return true;
}

bool DragDlgTrackBar(HWND dialog, int id, int position, WORD code)
{
    HWND bar = ControlOf(dialog, id, Kind::TrackBar);
    if (bar == nullptr)
        return false;
    SendMessageA(bar, TBM_SETPOS, TRUE, position);
    // Read back because the bar clamps: dragging to 150 on a range of 0 to 100 must report 100 to
    // the parent.
    const int shown = static_cast<int>(SendMessageA(bar, TBM_GETPOS, 0, 0));
    SendMessageA(GetParent(bar), WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(shown)), reinterpret_cast<LPARAM>(bar));
    return true;
}

// An index that is not there answers false without a notification, but CB_SETCURSEL has by then
// cleared the selection.
bool SelectDlgComboItem(HWND dialog, int id, int index)
{
    HWND combo = ControlOf(dialog, id, Kind::Combo);
    if (combo == nullptr || SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0) == CB_ERR)
        return false;
    Notify(combo, CBN_SELCHANGE);
    return true;
}

// Replaces the whole text rather than inserting at the selection, cuts it to the edit's limit and
// then notifies as typing would. The notifications go out even if the text is the same as before.
bool TypeDlgItemText(HWND dialog, int id, LPCSTR text)
{
    HWND edit = ControlOf(dialog, id, Kind::Edit);
    if (edit == nullptr)
        return false;
    std::string typed = TextAt(text);
    size_t limit = 0;
    {
        std::lock_guard<std::mutex> lock(Global().mutex);
        const ControlState& state = *FindLocked(edit);
        // One character that is no digit refuses the whole text, and the edit keeps what it had.
        if ((state.style & ES_NUMBER) != 0 && !IsDigits(typed.c_str()))
            return false;
        limit = static_cast<size_t>(state.limit);
    }
    // The limit counts characters, a double-byte one as one, as the edit on
    // screen does; a character is never cut in half.
    const char* end = typed.c_str();
    // Steps over whole characters: four double-byte ones with a limit of 3 keep 6 bytes of 8.
    for (size_t count = 0; *end != '\0' && count < limit; ++count)
        end = CharNextA(end);
    typed.resize(static_cast<size_t>(end - typed.c_str()));
    SetDlgItemTextA(dialog, id, typed.c_str());
    // Both follow the new text, in the order an edit control sends them, so a handler of either
    // reads what was typed.
    Notify(edit, EN_UPDATE);
    Notify(edit, EN_CHANGE);
    return true;
}

// Sends only the notification; the keyboard focus itself does not move.
bool LeaveDlgItem(HWND dialog, int id)
{
    HWND edit = ControlOf(dialog, id, Kind::Edit);
    if (edit == nullptr)
        return false;
    Notify(edit, EN_KILLFOCUS);
    return true;
}

// Empty for a window that is no list view, for a missing row or column and for a cell without
// text, so the answer does not tell these apart.
std::string ListViewText(HWND listView, int row, int column)
{
    std::lock_guard<std::mutex> lock(Global().mutex);
    ControlState* state = FindLocked(listView);
    if (state == nullptr || state->kind != Kind::ListView)
        return {};
    const std::vector<std::string>* texts = RowOf(*state, row);
    return texts != nullptr && column >= 0 && static_cast<size_t>(column) < texts->size()
               ? (*texts)[static_cast<size_t>(column)]
               : std::string();
}

} // namespace platform
