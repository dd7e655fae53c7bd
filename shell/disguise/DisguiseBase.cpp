/*
 * Holds what the disguises have in common, built around object lifetime: constructing one silences
 * the game and changes the main window's title and icon, and destroying it puts the saved values
 * back. Meanwhile Draw covers each finished frame with black, and the two Confirm methods ask the
 * player before anything changes. The black screen adds only the removal of the menu bar.
 */
#include "shell/disguise/DisguiseBase.h"

#include "engine/sound/DirectSound.h"
#include "platform/win32/Dialogs.h"
#include "platform/win32/Icons.h"
#include "platform/win32/Menus.h"
#include "platform/win32/Messages.h"
#include "shell/FrameHost.h"
#include "shell/MainWindow.h"
#include "core/MusicPlayer.h"
#include "shell/disguise/DisguiseQuestion.h"
#include "shell/resources/DisguiseResources.h"

namespace {

constexpr long kSilentMasterCap = -10000;
constexpr DWORD kOpaqueBlack = 0xFF000000;

std::string WindowTitle(HWND window)
{
    // One extra byte makes room for the terminator; the resize to the copied length drops it
    // again.
    std::string title(static_cast<size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    title.resize(static_cast<size_t>(GetWindowTextA(window, title.data(), static_cast<int>(title.size()))));
    return title;
}

} // namespace

// Only the pointer to the title is kept, so the text must outlive the disguise.
TDISGUISE::TDISGUISE(const char* title, WORD iconId) : m_title(title)
{
    if (g_SoundManager != nullptr) {
        m_savedMasterCap = g_SoundManager->GetMasterVolume();
        g_SoundManager->SetMasterVolume(kSilentMasterCap);
    }
    // The cap, not the volume: the player's own volume and fades stay as
    // they are and come back exactly.
    m_savedMusicCap = GetMusicVolumeCap();
    SetMusicVolumeCap(0);
    if (g_MainWindow != nullptr) {
        m_savedWindowTitle = WindowTitle(g_MainWindow);
        SetWindowTextA(g_MainWindow, title != nullptr ? title : "");
        m_icon = static_cast<HICON>(LoadImageA(nullptr, MAKEINTRESOURCEA(iconId), IMAGE_ICON, 0, 0, 0));
        // SetClassLongPtrA returns the icon it replaces, which the destructor needs.
        m_savedIcon = reinterpret_cast<HICON>(
            SetClassLongPtrA(g_MainWindow, GCLP_HICON, reinterpret_cast<LONG_PTR>(m_icon)));
    }
}

TDISGUISE::~TDISGUISE()
{
    if (g_MainWindow != nullptr) {
        // The class gets its old icon back before m_icon is destroyed, so it never refers to a
        // destroyed one.
        SetClassLongPtrA(g_MainWindow, GCLP_HICON, reinterpret_cast<LONG_PTR>(m_savedIcon));
        SetWindowTextA(g_MainWindow, m_savedWindowTitle.c_str());
    }
    if (m_icon != nullptr)
        DestroyIcon(m_icon);
    SetMusicVolumeCap(m_savedMusicCap);
    if (g_SoundManager != nullptr)
        g_SoundManager->SetMasterVolume(m_savedMasterCap);
}

bool TDISGUISE::ConfirmRestore(HWND owner) { return AskDisguiseQuestion(QuestionOwner(owner), "戻しますか？", m_title); }

bool TDISGUISE::ConfirmEnd(HWND owner) { return AskDisguiseQuestion(QuestionOwner(owner), "終了しますか？", m_title); }

bool TDISGUISE::Draw(FrameHost& host)
{
    host.Clear(kOpaqueBlack, 1.0f, 0);
    return true;
}

TDISGUISE_BLACK::TDISGUISE_BLACK() : TDISGUISE(nullptr, IDI_DISGUISE)
{
    if (g_MainWindow != nullptr) {
        m_savedMenu = GetMenu(g_MainWindow);
        SetMenu(g_MainWindow, nullptr);
    }
}

TDISGUISE_BLACK::~TDISGUISE_BLACK()
{
    // A null menu means that the window had none to give back. This runs before the base
    // destructor restores title, icon and sound.
    if (g_MainWindow != nullptr && m_savedMenu != nullptr)
        SetMenu(g_MainWindow, m_savedMenu);
}

HWND TDISGUISE::QuestionOwner(HWND given) const { return given != nullptr ? given : g_MainWindow; }
