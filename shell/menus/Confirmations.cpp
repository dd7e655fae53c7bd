/*
 * Opens a yes-or-no pop message and acts when its answer comes back. Each question is a menu
 * object that keeps the id of its pop message as childId; OnResult ignores results with another
 * id. One kind runs a callback, the other saves and passes on a result of its own as it is
 * destroyed. An object whose pop message was not built is deleted by the function that made it.
 */
#include "shell/menus/Confirmations.h"

#include <cstdio>

#include "engine/input/DIApplication.h"
#include "engine/sound/DSMovie9.h"
#include "platform/win32/MessageBox.h"
#include "core/GameMessageBox.h"
#include "core/MenuSound.h"
#include "shell/menus/PopMessage.h"
#include "shell/menus/SaveLoadCommands.h"
#include "shell/menus/SystemMenu.h"

namespace {

// Silent because OnResult plays the sound for the answer itself; MB_DEFBUTTON2 starts the cursor
// on No.
constexpr UINT kQuestionType = kSilentPopup | MB_YESNO | MB_DEFBUTTON2;

// Waits for its question's answer, then acts.
class CONFIRM_DO_FROMMSG final : public SYSTEMMENU {
public:
    CONFIRM_DO_FROMMSG(const char* text, std::function<void()> onYes, int questionKind)
        : SYSTEMMENU(kPlainMenuKind), action(std::move(onYes))
    {
        built = PopMessage(&childId, text, "確認", kQuestionType | MB_ICONINFORMATION, questionKind);
    }

    bool OnResult(int result, int id) override
    {
        if (id != childId)
            return false;
        childId = 0;
        if (result == IDYES) {
            PlayMenuSound("se001");
            // The action may close every menu, this one among them: a copy
            // of it runs.
            const std::function<void()> act = action;
            act();
        } else {
            PlayMenuSound("se002");
            Close();
        }
        return true;
    }

    bool built = false;

private:
    int childId = 0;
    std::function<void()> action;
};

class SAVELOAD_FROMMSG final : public SYSTEMMENU {
public:
    SAVELOAD_FROMMSG(UINT saveCommand, const char* question) : SYSTEMMENU(kPlainMenuKind), command(saveCommand)
    {
        built = PopMessage(&childId, question, "確認", kQuestionType, kResultPopupKind);
    }
    // Broadcasts what SaveWithMessages returned after Yes, 5 after any other answer, and 2 when no
    // answer came, as when AskOverwrite deletes an unbuilt question.
    ~SAVELOAD_FROMMSG() override { BroadcastResult(result); }

    bool OnResult(int answer, int id) override
    {
        if (id != childId)
            return false;
        childId = 0;
        if (answer == IDYES) {
            result = SaveWithMessages(static_cast<int>(command));
        } else {
            result = 5;
            PlayMenuSound("se002");
        }
        Close();
        return true;
    }

    bool built = false;

private:
    UINT command;
    int childId = 0;
    int result = 2;
};

} // namespace

void ConfirmAndDo(const char* text, std::function<void()> action, int kind)
{
    // PopMessage makes the same test and returns false after showing a Windows box. The confirm
    // object would then be deleted below before it heard the answer, so this case is asked here
    // and acted on directly.
    if (g_SystemMenuLocked || IsMoviePlaying()) {
        if (ShowGameMessageBox(text, "確認", MB_YESNO | MB_ICONINFORMATION | MB_DEFBUTTON2) == IDYES)
            action();
    } else {
        auto* confirm = new CONFIRM_DO_FROMMSG(text, std::move(action), kind);
        if (!confirm->built)
            delete confirm;
    }
    if (g_DIApplication != nullptr)
        g_DIApplication->Poll(kInputAll);
}

int AskOverwrite(UINT command, const char* currentTitle, const char* slotLabel)
{
    char question[320];
    std::snprintf(question, sizeof question, "『%s』を\r\n『%s』に\r\n上書き保存します。よろしいですか？", currentTitle,
                  slotLabel);
    auto* ask = new SAVELOAD_FROMMSG(command, question);
    if (!ask->built) {
        delete ask;
        return 0;
    }
    // This is the id of the SAVELOAD_FROMMSG object, not of the pop message it opened, so it goes
    // with the result broadcast by that object's destructor.
    return ask->id;
}
