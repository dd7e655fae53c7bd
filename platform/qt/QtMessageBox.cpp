/*
 * Answers a Win32 message box call with a modal QMessageBox. The type word is taken apart by
 * masks: one part picks the buttons, one the icon and one the default button. A list pairing each
 * Qt button with its Win32 result both builds the box and, once it closes, turns the clicked
 * button back into the caller's answer. Text comes in code page 932 and is converted before Qt
 * sees it.
 */
#include "platform/qt/QtMessageBox.h"

#include <QMessageBox>
#include <QPushButton>
#include <utility>
#include <vector>

#include "platform/os/TextEncoding.h"
#include "platform/qt/GameWindow.h"
#include "platform/qt/QuitWatch.h"
#include "platform/win32/MessageBox.h"

namespace platform::qt {
namespace {

// Null while no screen is running; a box then opens without a parent.
GameWindow* (*g_parentFinder)(HWND) = nullptr;

// The order within a set matters: the default button is chosen by position, and the last entry
// answers for a box closed without a button.
struct Button {
    QMessageBox::StandardButton qt;
    int result;
};

// The labels a Japanese desktop gives these buttons.
const char* Label(int result)
{
    switch (result) {
    case IDOK: return "OK";
    case IDCANCEL: return "キャンセル";
    case IDABORT: return "中止(&A)";
    case IDRETRY: return "再試行(&R)";
    case IDIGNORE: return "無視(&I)";
    case IDYES: return "はい(&Y)";
    case IDNO: return "いいえ(&N)";
    default: return "";
    }
}

// Plain MB_OK and unknown types both fall to the default, so the list is never empty and back() is
// valid.
std::vector<Button> ButtonSet(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
        return {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL: return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    default: return {{QMessageBox::Ok, IDOK}};
    }
}

QMessageBox::Icon IconOf(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

QString Utf8(const char* cp932) { return QString::fromStdString(Cp932ToUtf8(cp932)); }

} // namespace

void SetMessageBoxParentFinder(GameWindow* (*finder)(HWND)) { g_parentFinder = finder; }

int ShowQtMessageBox(HWND owner, const char* text, const char* caption, UINT type)
{
    QWidget* parent = g_parentFinder != nullptr && owner != nullptr ? g_parentFinder(owner) : nullptr;
    QMessageBox box(IconOf(type), Utf8(caption), Utf8(text), QMessageBox::NoButton, parent);
    const std::vector<Button> buttons = ButtonSet(type);
    QMessageBox::StandardButtons set;
    for (const Button& button : buttons)
        set |= button.qt;
    // This creates the buttons; button() below would return null for one not yet in the box.
    box.setStandardButtons(set);
    for (const Button& button : buttons)
        box.button(button.qt)->setText(QString::fromUtf8(Label(button.result)));
    // MB_DEFBUTTON2 is 0x100, which shifts to index 1: No in a Yes/No box. An index past the set
    // leaves the default to Qt.
    const size_t defaultIndex = (type & MB_DEFMASK) >> 8;
    if (defaultIndex < buttons.size())
        box.setDefaultButton(buttons[defaultIndex].qt);
    // Escape answers Cancel where there is one, else OK for a lone OK.
    for (const Button& button : buttons)
        if (button.result == IDCANCEL || (buttons.size() == 1 && button.result == IDOK))
            box.setEscapeButton(button.qt);
    // MessageBoxA answers 0 for a box the quit closed.
    const QuitWatch quitWatch([&box] { box.reject(); });
    // Blocks in a nested event loop. The watch is declared after the box, so it is destroyed first
    // and its timer cannot reach a dead box.
    box.exec();
    const auto chosen = box.standardButton(box.clickedButton());
    for (const Button& button : buttons)
        if (button.qt == chosen)
            return button.result;
    // Closed without a button: the last button is the declining one.
    return buttons.back().result;
}

} // namespace platform::qt
