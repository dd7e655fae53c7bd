// The notepad disguise: a plain-text editor over the game that really edits
// the player's memo. Windowed it is a child filling the main window's client
// area under a notepad menu bar; in full screen a window of its own over the
// black screen, with a message loop of its own while it is up.
#pragma once

#include "shell/disguise/DisguiseBase.h"
#include "shell/resources/DisguiseResources.h"

// The title the disguise shows.
extern const char kNotepadTitle[];

class TDISGUISE_NOTEPAD final : public TDISGUISE {
public:
    explicit TDISGUISE_NOTEPAD(bool fullscreen) : TDISGUISE(kNotepadTitle, IDI_NOTEPAD), m_fullscreen(fullscreen) {}
    ~TDISGUISE_NOTEPAD() override;

    bool Start() override;
    // The game ends with the notepad: after "終了しますか？" the memo is saved
    // at once, and when it cannot be, the player is asked whether to end
    // and lose what was typed or stay with it. True to stay.
    bool ConfirmEnd(HWND owner) override;
    // Windowed, the dialog covers the game: nothing is presented under it.
    bool Draw(FrameHost& host) override { return m_fullscreen && TDISGUISE::Draw(host); }

    // In full screen the notepad keeps the game waiting: its own loop runs
    // until it is put away or the game ends.
    bool RunsOwnLoop() const override { return m_fullscreen; }
    void RunOwnLoop() override;
    bool EndOwnLoop() override;
    // In full screen the game's window stays under the notepad.
    int HookMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

    HWND Dialog() const { return m_dialog; }

protected:
    HWND QuestionOwner(HWND given) const override;

private:
    bool m_fullscreen;
    HWND m_dialog = nullptr;
    HMENU m_savedMenu = nullptr;
    HMENU m_notepadMenu = nullptr;
    bool m_dialogMode = false;
    bool m_looping = false;
    bool m_finished = false;
    // The memo was saved, or its loss agreed to, as the game's end was
    // confirmed: nothing is saved or reported again as the notepad goes.
    bool m_memoSettled = false;
};
