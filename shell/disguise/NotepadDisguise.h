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
};
