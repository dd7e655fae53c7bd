#include "shell/disguise/DisguiseQuestion.h"

#include "engine/system/Version.h"
#include "platform/win32/Dialogs.h"
#include "platform/win32/Focus.h"
#include "platform/win32/Menus.h"
#include "platform/win32/MessageBox.h"
#include "core/DialogMode.h"
#include "shell/resources/DisguiseResources.h"

namespace {

struct Question {
    const char* text;
    const char* caption;
};

INT_PTR QuestionProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        const auto* question = reinterpret_cast<const Question*>(lParam);
        SetWindowTextA(dialog, question->caption);
        SetDlgItemTextA(dialog, IDC_QUESTION_TEXT, question->text);
        // Enter answers No: staying hidden is the safe answer.
        SetFocus(GetDlgItem(dialog, IDNO));
        return FALSE;
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == IDYES || LOWORD(wParam) == IDNO || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, LOWORD(wParam) == IDYES ? IDYES : IDNO);
        return TRUE;
    }
    return FALSE;
}

} // namespace

bool AskDisguiseQuestion(HWND owner, const char* text, const char* caption)
{
    Question question{text, caption != nullptr ? caption : GetFileDescription()};
    // The keyboard goes back where it was: the notepad's edit box.
    HWND focused = GetFocus();
    SetDialogMode(true);
    INT_PTR answer = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(IDD_DISGUISE_QUESTION), owner, QuestionProc,
                                     reinterpret_cast<LPARAM>(&question));
    // -1: not shown, or ended by a quit (the box then answers 0 at once).
    if (answer == -1)
        answer = MessageBoxA(owner, question.text, question.caption, MB_YESNO | MB_DEFBUTTON2);
    SetDialogMode(false);
    if (focused != nullptr && IsWindow(focused))
        SetFocus(focused);
    // Only Yes changes anything: a question the quit ended leaves the
    // disguise to the game's end.
    return answer != IDYES;
}
