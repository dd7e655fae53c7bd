/*
 * Builds dialogs from registered templates as windows with child controls, runs modal ones to
 * their result and lets other code reach controls by id. A template must be registered before
 * either creation call, which makes the windows, stores a record under the dialog's handle, sends
 * WM_INITDIALOG and then turns to the host. Messages come back through the two window procedures,
 * one handing them to the dialog's own procedure, the other to the common controls. Everything
 * shared sits in one mutex-guarded state, and the mutex is released before a procedure, a host or
 * a window is called, because those calls can re-enter functions that lock it.
 */
#include "platform/win32/Dialogs.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/os/TextEncoding.h"
#include "platform/win32/CommonControls.h"
#include "platform/win32/Focus.h"
#include "platform/win32/Messages.h"

namespace {

const char kDialogClass[] = "#32770";
// Registration walks this list and gives each name the same window procedure, so a new kind of
// control needs its class name here before a template can use it.
const char* const kControlClasses[] = {"STATIC",        "EDIT",         "BUTTON",       "COMBOBOX",     PROGRESS_CLASSA,
                                       TRACKBAR_CLASSA, WC_TABCONTROLA, WC_LISTVIEWA, TOOLTIPS_CLASSA, HTMLVIEW_CLASSA};

struct Control {
    WORD id;
    HWND window;
    HANDLE image = nullptr;
};

// The record kept for a live dialog, found by its window handle. The template is borrowed, not
// copied, and result means something only once ended is true.
struct Dialog {
    const DialogTemplate* dialogTemplate;
    DLGPROC procedure;
    std::vector<Control> controls;
    bool ended = false;
    INT_PTR result = 0;
    bool modeless = false;
};

// Dialog procedures are called with the mutex released, since they call back
// in.
struct State {
    // Guards the members below. It is not recursive, so a function that holds it must not call
    // another one here that locks it.
    std::mutex mutex;
    std::map<WORD, const DialogTemplate*> templates;
    std::map<HWND, Dialog> dialogs;
    platform::DialogHost* host = nullptr;
};

// Built on first use, so a template registered during static initialisation elsewhere finds the
// state ready.
State& Global()
{
    static State state;
    return state;
}

// With repeated ids the first control in template order wins. The pointer leads into the record's
// vector, so use it only while the mutex is held.
Control* FindControl(Dialog& dialog, int id)
{
    for (Control& control : dialog.controls)
        if (control.id == id)
            return &control;
    return nullptr;
}

// The dialog holding a control window, or null.
HWND DialogOfControl(State& state, HWND window, Control** found)
{
    // Call with the mutex held, and drop *found before releasing it, since it points into a record
    // that another thread may erase. When no dialog has the window, *found stays as the caller set
    // it.
    for (auto& [dialog, record] : state.dialogs)
        for (Control& control : record.controls)
            if (control.window == window) {
                *found = &control;
                return dialog;
            }
    return nullptr;
}

platform::DialogHost* CurrentHost();

// The host pointer is copied under the lock and called after it is released, so the host may ask
// for the dialog's controls from inside ControlChanged.
void NoteControlChanged(HWND dialog, HWND control)
{
    if (platform::DialogHost* host = CurrentHost())
        host->ControlChanged(dialog, control);
}

platform::DialogHost* CurrentHost()
{
    std::lock_guard<std::mutex> lock(Global().mutex);
    return Global().host;
}

// A modeless dialog has no caller to take it down: its destruction does.
void ForgetModelessDialog(HWND dialog)
{
    // The host hides the dialog while its record still exists, so IsModelessDialog and
    // GetDialogTemplate still answer for it during that call.
    if (platform::DialogHost* host = CurrentHost())
        host->HideDialog(dialog);
    std::lock_guard<std::mutex> lock(Global().mutex);
    Global().dialogs.erase(dialog);
}

LRESULT DialogWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Copied out under the lock: the procedure may end or destroy the dialog, and a reference into
    // the map would not survive that.
    DLGPROC procedure = nullptr;
    bool modeless = false;
    {
        std::lock_guard<std::mutex> lock(Global().mutex);
        auto found = Global().dialogs.find(window);
        if (found != Global().dialogs.end()) {
            procedure = found->second.procedure;
            modeless = found->second.modeless;
        }
    }
    // The procedure sees WM_DESTROY first, while GetDlgItem still finds the controls; only then is
    // the record dropped. A modal dialog takes the general path below, as DialogBoxParamA erases
    // its record.
    if (procedure != nullptr && modeless && message == WM_DESTROY) {
        procedure(window, message, wParam, lParam);
        ForgetModelessDialog(window);
        return 0;
    }
    if (procedure != nullptr) {
        const INT_PTR handled = procedure(window, message, wParam, lParam);
        // The procedure's own value is the answer, 0 included, and DefWindowProcA is not asked.
        // Only an unhandled WM_CLOSE goes further: it becomes WM_COMMAND with wParam 2, as
        // BN_CLICKED adds 0 in the high word.
        if (handled != 0 || message != WM_CLOSE)
            return handled;
        return SendMessageA(window, WM_COMMAND, MAKEWPARAM(2 /* IDCANCEL */, BN_CLICKED), 0);
    }
    // Before the dialog is set up (WM_CREATE) and after it is taken down.
    return message == WM_CLOSE ? 0 : DefWindowProcA(window, message, wParam, lParam);
}

bool IsImageMessage(UINT message)
{
    return message == BM_SETIMAGE || message == BM_GETIMAGE || message == STM_SETIMAGE || message == STM_GETIMAGE;
}

// Buttons and picture labels keep an image beside the control; the rest of
// a control's state is the common controls' own.
LRESULT ControlWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!IsImageMessage(message)) {
        LRESULT answer = 0;
        if (platform::CommonControlMessage(window, message, wParam, lParam, &answer))
            return answer;
        return DefWindowProcA(window, message, wParam, lParam);
    }
    // Reading and setting share one path, and both answer the image held before the call. There is
    // one slot per control whatever image type wParam names, and no handle is freed here, so a
    // replaced image remains the caller's to release.
    const bool setting = message == BM_SETIMAGE || message == STM_SETIMAGE;
    HWND dialog = nullptr;
    HANDLE previous = nullptr;
    {
        std::lock_guard<std::mutex> lock(Global().mutex);
        Control* control = nullptr;
        dialog = DialogOfControl(Global(), window, &control);
        if (dialog == nullptr)
            return 0;
        previous = control->image;
        if (setting)
            control->image = reinterpret_cast<HANDLE>(lParam);
    }
    if (setting)
        NoteControlChanged(dialog, window);
    return reinterpret_cast<LRESULT>(previous);
}

void RegisterWindowClass(const char* name, WNDPROC procedure)
{
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.lpszClassName = name;
    RegisterClassExA(&windowClass);
}

void RegisterDialogClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterWindowClass(kDialogClass, DialogWindowProc);
        for (const char* name : kControlClasses)
            RegisterWindowClass(name, ControlWindowProc);
    });
}

const DialogTemplate* FindTemplate(LPCSTR name)
{
    // Resource names are small integers cast to pointers: a value up to 0xFFFF is looked up as an
    // id, while a real string pointer lies above that and finds nothing.
    const uintptr_t id = reinterpret_cast<uintptr_t>(name);
    std::lock_guard<std::mutex> lock(Global().mutex);
    auto found = id <= 0xFFFF ? Global().templates.find(static_cast<WORD>(id)) : Global().templates.end();
    return found != Global().templates.end() ? found->second : nullptr;
}

HWND CreateDialogWindow(HINSTANCE instance, const DialogTemplate& dialogTemplate, HWND parent, DLGPROC procedure,
                        bool modeless)
{
    RegisterDialogClasses();
    // Of the template's style only WS_CHILD counts here; without it the window becomes a captioned
    // pop-up with a system menu.
    const DWORD style = (dialogTemplate.style & WS_CHILD) != 0 ? WS_CHILD : WS_POPUP | WS_CAPTION | WS_SYSMENU;
    HWND dialog = CreateWindowExA(0, kDialogClass, dialogTemplate.caption, style, 0, 0, dialogTemplate.cx,
                                  dialogTemplate.cy, parent, nullptr, instance, nullptr);
    if (dialog == nullptr)
        return nullptr;
    Dialog record{&dialogTemplate, procedure, {}};
    record.modeless = modeless;
    for (size_t i = 0; i < dialogTemplate.controlCount; ++i) {
        const DialogControlTemplate& item = dialogTemplate.controls[i];
        HWND control = CreateWindowExA(0, item.className, item.text,
                                       WS_CHILD | (item.hidden ? 0 : WS_VISIBLE) | item.style, item.x, item.y,
                                       item.cx, item.cy, dialog, reinterpret_cast<HMENU>(uintptr_t{item.id}),
                                       instance, nullptr);
        // A control that could not be created is left out and the dialog is still built;
        // GetDlgItem then answers null for its id.
        if (control != nullptr)
            record.controls.push_back({item.id, control});
    }
    // The record is published only when complete. Messages sent during creation therefore find no
    // record and get default handling, and GetDlgItem knows none of the controls until this point.
    std::lock_guard<std::mutex> lock(Global().mutex);
    Global().dialogs.emplace(dialog, std::move(record));
    return dialog;
}

// The control that takes the keyboard unless the procedure gives it to
// another: the first shown tab stop.
HWND FirstTabStop(HWND dialog, const DialogTemplate& dialogTemplate)
{
    // Template order is tab order, and the template's hidden flag decides, not the window's
    // present state.
    for (size_t i = 0; i < dialogTemplate.controlCount; ++i) {
        const DialogControlTemplate& item = dialogTemplate.controls[i];
        if ((item.style & WS_TABSTOP) != 0 && !item.hidden)
            return GetDlgItem(dialog, item.id);
    }
    return nullptr;
}

// A procedure answering TRUE leaves the keyboard to the first tab stop.
void SendInitDialog(HWND dialog, const DialogTemplate& dialogTemplate, LPARAM parameter)
{
    // Chosen before the procedure runs, so showing or hiding controls in WM_INITDIALOG does not
    // change which one is offered. An answer of FALSE leaves the focus where the procedure put it.
    HWND firstTabStop = FirstTabStop(dialog, dialogTemplate);
    if (SendMessageA(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstTabStop), parameter) != 0 &&
        firstTabStop != nullptr)
        SetFocus(firstTabStop);
}

bool IsEnded(HWND dialog)
{
    // The record must exist, as at() throws otherwise. For a modal dialog it does until
    // DialogBoxParamA erases it at its end.
    std::lock_guard<std::mutex> lock(Global().mutex);
    return Global().dialogs.at(dialog).ended;
}

// The thread's messages run on (the game's windows too, frozen or not) until
// the dialog ends; WM_QUIT ends the loop and is left for the caller's loop.
void RunModalLoop(HWND dialog)
{
    MSG message;
    // Tested again after each dispatched message, because any of them can lead to EndDialog.
    while (!IsEnded(dialog)) {
        if (!GetMessageA(&message, nullptr, 0, 0)) {
            // GetMessageA has taken WM_QUIT off the queue, so it is posted anew with the same exit
            // code.
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

} // namespace

void RegisterDialogResource(WORD id, const DialogTemplate* dialogTemplate)
{
    std::lock_guard<std::mutex> lock(Global().mutex);
    // Registering an id again replaces its template for later dialogs; live ones keep the template
    // they were built from.
    Global().templates[id] = dialogTemplate;
}

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC procedure, LPARAM parameter)
{
    const DialogTemplate* dialogTemplate = FindTemplate(templateName);
    if (dialogTemplate == nullptr || procedure == nullptr)
        return -1;
    HWND dialog = CreateDialogWindow(instance, *dialogTemplate, parent, procedure, false);
    if (dialog == nullptr)
        return -1;
    // The procedure may already call EndDialog in here. The dialog is then never shown, and its
    // result is answered even without a host.
    SendInitDialog(dialog, *dialogTemplate, parameter);

    platform::DialogHost* host = CurrentHost();
    if (host == nullptr && !IsEnded(dialog))
        std::fprintf(stderr, "%s: no screen to show the dialog on\n",
                     platform::Cp932ToUtf8(dialogTemplate->caption).c_str());
    // While the program is ending the dialog would only flash: its loop ends
    // on the quit message at once.
    if (host != nullptr && !IsEnded(dialog) && !platform::IsQuitPending()) {
        ShowWindow(dialog, SW_SHOWNA);
        host->ShowDialog(dialog);
        RunModalLoop(dialog);
        host->HideDialog(dialog);
    }

    // Stays -1 unless EndDialog was called, which covers both a missing host and a loop left
    // through WM_QUIT.
    INT_PTR result = -1;
    {
        std::lock_guard<std::mutex> lock(Global().mutex);
        const Dialog& record = Global().dialogs.at(dialog);
        if (record.ended)
            result = record.result;
    }
    // Destroyed before its record is erased and with the mutex free, so the procedure still
    // receives WM_DESTROY and can reach its controls.
    DestroyWindow(dialog);
    std::lock_guard<std::mutex> lock(Global().mutex);
    Global().dialogs.erase(dialog);
    return result;
}

HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC procedure, LPARAM parameter)
{
    const DialogTemplate* dialogTemplate = FindTemplate(templateName);
    if (dialogTemplate == nullptr || procedure == nullptr)
        return nullptr;
    HWND dialog = CreateDialogWindow(instance, *dialogTemplate, parent, procedure, true);
    if (dialog == nullptr)
        return nullptr;
    SendInitDialog(dialog, *dialogTemplate, parameter);
    // The procedure may have destroyed the dialog during WM_INITDIALOG, which also removed its
    // record, so there is nothing to show or return.
    if (!IsWindow(dialog))
        return nullptr;
    if (platform::DialogHost* host = CurrentHost()) {
        ShowWindow(dialog, SW_SHOWNA);
        host->ShowDialog(dialog);
    }
    return dialog;
}

// Only marks the record; the window stays until DialogBoxParamA gets control back, so a procedure
// can still use its controls after this call. If called twice, the later result counts.
BOOL EndDialog(HWND dialog, INT_PTR result)
{
    {
        std::lock_guard<std::mutex> lock(Global().mutex);
        auto found = Global().dialogs.find(dialog);
        if (found == Global().dialogs.end())
            return FALSE;
        found->second.ended = true;
        found->second.result = result;
    }
    // Wakes the modal loop should it be waiting for a message.
    PostMessageA(dialog, WM_NULL, 0, 0);
    return TRUE;
}

HWND GetDlgItem(HWND dialog, int id)
{
    std::lock_guard<std::mutex> lock(Global().mutex);
    auto found = Global().dialogs.find(dialog);
    if (found == Global().dialogs.end())
        return nullptr;
    const Control* control = FindControl(found->second, id);
    return control != nullptr ? control->window : nullptr;
}

// Answers 0 for a window that belongs to no dialog's controls, the same as for a control whose id
// is 0.
int GetDlgCtrlID(HWND window)
{
    std::lock_guard<std::mutex> lock(Global().mutex);
    Control* control = nullptr;
    return DialogOfControl(Global(), window, &control) != nullptr ? control->id : 0;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text)
{
    HWND control = GetDlgItem(dialog, id);
    if (control == nullptr || !SetWindowTextA(control, text))
        return FALSE;
    NoteControlChanged(dialog, control);
    return TRUE;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int size)
{
    // Emptied first, so a missing control leaves the caller an empty string and not old buffer
    // contents.
    if (text != nullptr && size > 0)
        text[0] = '\0';
    HWND control = GetDlgItem(dialog, id);
    return control != nullptr ? static_cast<UINT>(GetWindowTextA(control, text, size)) : 0;
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND control = GetDlgItem(dialog, id);
    return control != nullptr ? SendMessageA(control, message, wParam, lParam) : 0;
}

namespace platform {

DialogHost* SetDialogHost(DialogHost* host)
{
    std::lock_guard<std::mutex> lock(Global().mutex);
    return std::exchange(Global().host, host);
}

bool CanShowDialogs() { return CurrentHost() != nullptr; }

bool IsModelessDialog(HWND dialog)
{
    std::lock_guard<std::mutex> lock(Global().mutex);
    auto found = Global().dialogs.find(dialog);
    return found != Global().dialogs.end() && found->second.modeless;
}

const DialogTemplate* GetDialogTemplate(HWND dialog)
{
    std::lock_guard<std::mutex> lock(Global().mutex);
    auto found = Global().dialogs.find(dialog);
    return found != Global().dialogs.end() ? found->second.dialogTemplate : nullptr;
}

void NoteDlgControlChanged(HWND control)
{
    HWND dialog = nullptr;
    {
        std::lock_guard<std::mutex> lock(Global().mutex);
        Control* found = nullptr;
        dialog = DialogOfControl(Global(), control, &found);
    }
    if (dialog != nullptr)
        NoteControlChanged(dialog, control);
}

void PressAutoButton(HWND button)
{
    // The low four bits name the kind: a visible tab stop child with style 0x50010003 gives 3, an
    // automatic check box.
    const DWORD kind = static_cast<DWORD>(GetWindowLongPtrA(button, GWL_STYLE)) & BS_TYPEMASK;
    if (kind == BS_AUTOCHECKBOX) {
        SendMessageA(button, BM_SETCHECK, SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED ? 0 : 1, 0);
        return;
    }
    if (kind != BS_AUTORADIOBUTTON)
        return;
    // The other automatic radio buttons of the same window are its group.
    HWND parent = GetParent(button);
    // The handles are gathered under the lock and messaged after it, because a control's answer to
    // BM_SETCHECK may report the change and lock again. The list spans all dialogs; the parent
    // test below narrows it to the button's neighbours.
    std::vector<HWND> group;
    {
        std::lock_guard<std::mutex> lock(Global().mutex);
        for (auto& [dialog, record] : Global().dialogs)
            for (const Control& control : record.controls)
                group.push_back(control.window);
    }
    for (HWND other : group)
        if (other != button && GetParent(other) == parent &&
            (static_cast<DWORD>(GetWindowLongPtrA(other, GWL_STYLE)) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
            SendMessageA(other, BM_SETCHECK, BST_UNCHECKED, 0);
    // Checked last, so no two buttons of the group are checked at the same moment.
    SendMessageA(button, BM_SETCHECK, BST_CHECKED, 0);
}

bool ClickDlgButton(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    if (control == nullptr || !IsWindowEnabled(control))
        return false;
    // The state changes before the command is sent, so the procedure reads the new check state
    // when it handles the click.
    PressAutoButton(control);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(control));
    return true;
}

} // namespace platform
