/*
 * Gives a dialog control a balloon tooltip by replacing its window procedure. SetControlHelp
 * stores a heap record, with the old procedure and the text, in the control's user data;
 * ControlHelpProc finds it there, opens or closes the balloon on mouse messages and hands each
 * message on to the old procedure. WM_DESTROY undoes the subclassing and frees the record. Other
 * code must leave the control's user data alone while help is attached.
 */
#include "shell/settings/ControlHelp.h"

#include <string>

#include "platform/win32/CommonControls.h"
#include "core/Settings.h"

namespace {

constexpr WPARAM kLeftButton = 0x0001; // MK_LBUTTON

// Owned by the control through its user data until WM_DESTROY.
struct HelpRecord {
    // While this is 0, mouse moves and clicks leave the balloon as it is.
    int enabled = 1;
    WNDPROC previous = nullptr;
    HWND toolTip = nullptr;
    std::string text;
};

HelpRecord* RecordOf(HWND control) { return reinterpret_cast<HelpRecord*>(GetWindowLongPtrA(control, GWLP_USERDATA)); }

void CloseBalloon(HelpRecord& record)
{
    if (record.toolTip != nullptr)
        DestroyWindow(record.toolTip);
    record.toolTip = nullptr;
}

void OpenBalloon(HWND control, HelpRecord& record)
{
    record.toolTip = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX | TTS_BALLOON,
                                     CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, control, nullptr,
                                     nullptr, nullptr);
    if (record.toolTip == nullptr)
        return;
    TOOLINFOA tool{};
    tool.cbSize = sizeof tool;
    // TTF_SUBCLASS makes the tooltip watch the control's mouse messages itself, so nothing has to
    // relay them.
    tool.uFlags = TTF_SUBCLASS;
    tool.hwnd = control;
    GetClientRect(control, &tool.rect);
    tool.lpszText = record.text.data();
    SendMessageA(record.toolTip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    // Setting a maximum width is what lets a tooltip break lines; without it the "\r\n" in a text
    // would not start a new line.
    SendMessageA(record.toolTip, TTM_SETMAXTIPWIDTH, 0, 800);
    SendMessageA(record.toolTip, TTM_SETDELAYTIME, TTDT_INITIAL, static_cast<LPARAM>(LOWORD(g_BalloonTime)));
    // 0x7FFF is 32767 ms, the largest signed 16-bit value, so the balloon stays for about 33
    // seconds.
    SendMessageA(record.toolTip, TTM_SETDELAYTIME, TTDT_AUTOPOP, 0x7FFF);
}

// The pointer's position in the control's client area (signed words).
bool PointerInside(HWND control, LPARAM lParam)
{
    // Without the cast to short, a pointer one pixel left of the control (0xFFFF) would read as
    // 65535 instead of -1.
    const int x = static_cast<short>(LOWORD(static_cast<uintptr_t>(lParam)));
    const int y = static_cast<short>(HIWORD(static_cast<uintptr_t>(lParam)));
    RECT client{};
    GetClientRect(control, &client);
    return x >= client.left && x < client.right && y >= client.top && y < client.bottom;
}

} // namespace

void SetControlHelp(HWND control, const char* text)
{
    const auto procedure = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(control, GWLP_WNDPROC));
    // A null control also ends here, since its procedure reads as null. Subclassing twice would
    // make ControlHelpProc its own predecessor and recurse without end.
    if (procedure == nullptr || procedure == ControlHelpProc)
        return;
    auto* record = new HelpRecord;
    record->previous = procedure;
    record->text = text != nullptr ? text : "";
    // The record goes in before the procedure is swapped, so ControlHelpProc finds it from its
    // first message on.
    SetWindowLongPtrA(control, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(record));
    SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ControlHelpProc));
}

// The dialog host reports the pointer over a control as WM_MOUSEMOVE in the
// control's own coordinates; leaving it reports a point outside.
LRESULT ControlHelpProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    HelpRecord* record = RecordOf(control);
    if (record == nullptr)
        return DefWindowProcA(control, message, wParam, lParam);
    // Copied out because WM_DESTROY deletes the record before the final call below.
    const WNDPROC previous = record->previous;
    switch (message) {
    case WM_MOUSEMOVE:
        if ((wParam & kLeftButton) != 0 || record->enabled == 0)
            break;
        if (!PointerInside(control, lParam))
            CloseBalloon(*record);
        else if (record->toolTip == nullptr && g_BalloonEnable != 0)
            OpenBalloon(control, *record);
        break;
    case WM_LBUTTONDOWN:
        if (record->enabled != 0)
            CloseBalloon(*record);
        break;
    case WM_DESTROY:
        CloseBalloon(*record);
        SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        SetWindowLongPtrA(control, GWLP_USERDATA, 0);
        delete record;
        break;
    default: break;
    }
    return previous(control, message, wParam, lParam);
}
