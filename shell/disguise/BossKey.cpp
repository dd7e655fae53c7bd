#include "shell/disguise/BossKey.h"

#include <memory>

#include "shell/DisplayMode.h"
#include "shell/MainWindow.h"
#include "core/Disguise.h"
#include "core/Settings.h"
#include "shell/disguise/DisguiseBase.h"
#include "shell/disguise/NotepadDisguise.h"
#include "shell/disguise/TrayDisguise.h"
#include "shell/resources/DisguiseResources.h"

TDISGUISE* g_Disguise = nullptr;

namespace {

constexpr int kNotepadKind = 1;
constexpr int kTrayKind = 2;

// Set while a disguise is being put up, so that its questions are answered
// by it already.
TDISGUISE* g_building = nullptr;

std::unique_ptr<TDISGUISE> MakeChosenDisguise()
{
    const bool fullscreen = IsFullscreen();
    switch (fullscreen ? g_FullScreenDisguiseType : g_WindowDisguiseType) {
    case kNotepadKind: return std::make_unique<TDISGUISE_NOTEPAD>(fullscreen);
    case kTrayKind: return std::make_unique<TDISGUISE_HIDE>();
    default: return std::make_unique<TDISGUISE_BLACK>();
    }
}

void PutUpDisguise()
{
    // Chosen from the full screen's menu bar: the bar goes first, so that the
    // disguise neither shows it nor gives it back, and the full screen after
    // it is as before, the bar hidden until the pointer comes to the top.
    HideFullscreenMenu();
    RegisterDisguiseResources();
    std::unique_ptr<TDISGUISE> disguise = MakeChosenDisguise();
    g_building = disguise.get();
    if (!disguise->Start()) {
        disguise.reset();
        disguise = std::make_unique<TDISGUISE_BLACK>();
    }
    g_building = nullptr;
    g_Disguise = disguise.release();
    SetBlackDisguiseUp(true);
    if (g_Disguise->RunsOwnLoop()) {
        g_Disguise->RunOwnLoop();
        RemoveDisguise();
    }
}

} // namespace

bool ToggleDisguise()
{
    if (g_Disguise == nullptr) {
        PutUpDisguise();
        return true;
    }
    if (g_Disguise->ConfirmRestore(nullptr))
        return false;
    RemoveDisguise();
    return true;
}

void RemoveDisguise()
{
    // Asked from inside the disguise's own loop: the loop ends, and the
    // disguise is taken down once it has returned.
    if (g_Disguise != nullptr && g_Disguise->EndOwnLoop())
        return;
    const bool wasUp = g_Disguise != nullptr;
    {
        // Cleared first: what the disguise's removal sends the main window
        // is handled as without a disguise.
        std::unique_ptr<TDISGUISE> disguise(g_Disguise);
        g_Disguise = nullptr;
        SetBlackDisguiseUp(false);
    }
    // The disguise may have kept the program's return to the front from
    // the game.
    if (wasUp)
        ReapplyActivation();
}

bool DisguiseDraw(FrameHost& host) { return g_Disguise == nullptr || g_Disguise->Draw(host); }

int DisguiseHookMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return g_Disguise != nullptr ? g_Disguise->HookMessage(window, message, wParam, lParam) : 1;
}

int DisguiseConfirmEnd()
{
    if (g_Disguise == nullptr)
        return 2;
    return g_Disguise->ConfirmEnd(nullptr) ? 1 : 0;
}

int DisguiseMessageBoxValue(int value)
{
    if (TDISGUISE* disguise = g_Disguise != nullptr ? g_Disguise : g_building)
        return disguise->MessageBoxSubstitute(value);
    return value;
}
