// The boss key's disguises. A disguise mutes the game (the sound manager's
// master cap and the music player's cap), shows another window title, and
// decides what the frame tick presents, how the main window treats messages
// and the show commands it uses; everything is put back when it goes.
#pragma once

#include <string>

#include "platform/win32/Types.h"

class FrameHost;

class _TDISGUISE {
public:
    virtual ~_TDISGUISE() = default;
};

class TDISGUISE : public _TDISGUISE {
public:
    // title: what the main window shows meanwhile (null: nothing); iconId:
    // the icon resource the main window's class shows meanwhile.
    TDISGUISE(const char* title, WORD iconId);
    ~TDISGUISE() override;
    TDISGUISE(const TDISGUISE&) = delete;
    TDISGUISE& operator=(const TDISGUISE&) = delete;

    // Puts up what this kind shows; false when it cannot (the black screen
    // is used instead).
    virtual bool Start() { return true; }
    // "戻しますか？" and "終了しますか？": true unless the player said Yes
    // (stay as it is).
    virtual bool ConfirmRestore(HWND owner);
    virtual bool ConfirmEnd(HWND owner);
    // The show command (or answer) to use instead of the given one.
    virtual int MessageBoxSubstitute(int value) { return value; }
    // After the frame's drawing; the frame is presented when true.
    virtual bool Draw(FrameHost& host);
    // 0 when the disguise consumed the main window's message, 1 to pass it.
    virtual int HookMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) { return 1; }
    // A disguise with a message loop of its own (the full-screen notepad)
    // runs it here once it is up; the disguise is taken down when it returns.
    virtual bool RunsOwnLoop() const { return false; }
    virtual void RunOwnLoop() {}
    // Ends that loop instead of being taken down from inside it; false when
    // no loop runs.
    virtual bool EndOwnLoop() { return false; }

protected:
    // The window a question belongs to.
    virtual HWND QuestionOwner(HWND given) const;
    const char* Title() const { return m_title; }

private:
    const char* m_title;
    long m_savedMasterCap = 0;
    int m_savedMusicCap = 0;
    std::string m_savedWindowTitle;
    HICON m_savedIcon = nullptr;
    HICON m_icon = nullptr;
};

// The black screen: every frame is painted over before it is presented, and
// the window's menu bar is taken away meanwhile, so the whole window shows
// black as a screen that is off would.
class TDISGUISE_BLACK final : public TDISGUISE {
public:
    TDISGUISE_BLACK();
    ~TDISGUISE_BLACK() override;

private:
    HMENU m_savedMenu = nullptr;
};
