/*
 * Carries out the commands of the main menu and sets the state of its items. OnMainMenuCommand
 * works in two halves: the first switch runs even under a black disguise, the second only without
 * one. OnInitMainMenuPopup greys items along the same line, so a new command needs its place in
 * both. Greying alone is not enough, since commands also come from accelerators and the Print
 * Screen key. Whatever opens on the desktop passes LeaveFullscreenForDesktop first.
 */
#include "shell/MainWindowCommands.h"

#include "engine/sound/DSMovie9.h"
#include "engine/files/DataPath.h"
#include "engine/system/Registry.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Menus.h"
#include "platform/win32/Messages.h"
#include "platform/win32/ShellOpen.h"
#include "shell/AboutDialog.h"
#include "shell/DisplayMode.h"
#include "shell/FrameTick.h"
#include "shell/ScreenshotUpload.h"
#include "shell/menus/SysMainMenu.h"
#include "shell/menus/SystemMenu.h"
#include "shell/menus/SaveLoadCommands.h"
#include "core/SaveSlots.h"
#include "shell/MainWindow.h"
#include "shell/MenuCommands.h"
#include "shell/Screenshot.h"
#include "shell/SupportMail.h"
#include "core/Disguise.h"
#include "core/MenuSound.h"
#include "shell/disguise/BossKey.h"
#include "shell/settings/ConfigDialog.h"
#include "core/ScriptServices.h"
#include "core/Settings.h"

namespace {

// The maker's pages (ours to choose).
const char kMakerSite[] = "https://sorawata-works.example/";
const char kProductPage[] = "https://sorawata-works.example/tamaro/";
const char kRegistrationPage[] = "https://sorawata-works.example/tamaro/register/";

// These values go to the registry as they are, so renumbering them would change what an already
// saved setting means.
constexpr int kCaptureJpg = 1;
constexpr int kCapturePng = 3;
constexpr int kCaptureBmp = 0;

// Anything opened outside the game needs the window first: in full screen
// the player is asked to leave it (No cancels the command).
bool LeaveFullscreenForDesktop(HWND window)
{
    if (!IsFullscreen())
        return true;
    // Dialog mode surrounds just the box and is ended before the answer is looked at, so both
    // outcomes leave it off.
    SetDialogMode(true);
    const int answer = MessageBoxA(window,
                                   "フルスクリーンモードが解除されますがよろしいですか？\n"
                                   "動作が不安定になることがありますのでセーブをお奨めします。",
                                   "警告！", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
    SetDialogMode(false);
    // Anything but Yes cancels, a box that could not be shown (0) included. The box also starts on
    // No, so a stray Enter does not leave full screen.
    if (answer != IDYES)
        return false;
    LeaveMenuAndToggleFullscreen();
    return true;
}

void ShowAbout(HWND window)
{
    ShowAboutDialog(window);
    PollInput();
}

void TakeScreenshotCommand(HWND window, UINT command)
{
    PlayMenuSound("se005");
    char path[MAX_PATH] = "";
    const bool saved = TakeScreenshot(nullptr, path, kCaptureFormatSetting);
    if (!saved)
        ShowScreenshotFailure(window);
    // The upload needs a saved picture, the network allowed, a stored account and the upload
    // command itself. If one of the others is lacking, the upload command ends as a plain
    // screenshot.
    if (saved && g_ConnectNetwork != 0 && !g_AccountBlock.empty() && command == ID_SCREENSHOT_UPLOAD) {
        SetDialogMode(true);
        ShowScreenshotUploadDialog(window, path);
        SetDialogMode(false);
    }
}

void SetCaptureFormat(int format)
{
    // Memory and registry change together; the tick in the menu follows g_CaptureFormat the next
    // time a menu opens.
    g_CaptureFormat = format;
    RegWriteDword("main", "CaptureFormat", static_cast<DWORD>(format));
}

void ToggleBossKey()
{
    // A playing movie is closed before the disguise is toggled, since it paints itself and not
    // through FrameTick.
    if (IsMoviePlaying()) {
        SetDialogMode(true);
        CloseMovie();
        SetDialogMode(false);
    }
    ToggleDisguise();
    // Frames go on only if the toggle left no black disguise up; with one up the flag stays as it
    // is.
    if (!IsBlackDisguiseUp())
        g_FramesSuspended = 0;
}

void OpenOnDesktop(HWND window, const char* target)
{
    if (LeaveFullscreenForDesktop(window))
        ShellExecuteA(window, "open", target, nullptr, nullptr, 1);
}

// Both states are written each time, so a tick or greying from an earlier opening does not linger.
void SetItem(HMENU menu, UINT command, bool enabled, bool checked)
{
    EnableMenuItem(menu, command, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
    CheckMenuItem(menu, command, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

} // namespace

void OnMainMenuCommand(HWND window, UINT command)
{
    // Read once, before any command runs. The commands that toggle the disguise return at once, so
    // the value is never stale at the test between the two switches.
    const bool disguised = IsBlackDisguiseUp();
    switch (command) {
    // Posted, so quitting takes the same path as the window's close button, with its questions,
    // after this command has returned.
    case ID_QUIT: PostMessageA(window, WM_CLOSE, 0, 0); return;
    case ID_BOSS_KEY: ToggleBossKey(); return;
    // Unlike ID_BOSS_KEY, which toggles both ways, this one can only take a black disguise away
    // and does nothing without one.
    case ID_BOSS_KEY_RETURN:
        if (disguised)
            ToggleBossKey();
        return;
    case ID_SUPPORT_MAIL:
        if (LeaveFullscreenForDesktop(window))
            SendSupportMail(window);
        return;
    case ID_SCREENSHOT:
    case ID_SCREENSHOT_UPLOAD: TakeScreenshotCommand(window, command); return;
    case ID_CAPTURE_JPG: SetCaptureFormat(kCaptureJpg); return;
    case ID_CAPTURE_PNG: SetCaptureFormat(kCapturePng); return;
    case ID_CAPTURE_BMP: SetCaptureFormat(kCaptureBmp); return;
    default: break;
    }
    // The gate between the halves: a case moved above it would work while the game is hidden.
    if (disguised)
        return;
    switch (command) {
    case ID_ABOUT: ShowAbout(window); return;
    case ID_RETURN_TO_TITLE:
        if (!IsTitleOrQuitConfirmOpen())
            ConfirmReturnToTitle();
        return;
    case ID_SKIP: GetScriptServices().ToggleSkipMode(); return;
    case ID_AUTO: GetScriptServices().ToggleAutoMode(); return;
    case ID_BACKLOG: GetScriptServices().OpenBacklog(); return;
    case ID_SYSTEM_MENU: ToggleSystemMainMenu(); return;
    case ID_SHOW_FPS: g_ShowFps = g_ShowFps ? 0 : 1; return;
    case ID_FULLSCREEN: LeaveMenuAndToggleFullscreen(); return;
    case ID_CONFIG_MESSAGE:
    case ID_CONFIG_SOUND:
    case ID_CONFIG_SYSTEM:
    case ID_CONFIG_OTHER:
    case ID_CONFIG_VOICE: OpenConfigDialog(command); return;
    case ID_WEB_MAKER: OpenOnDesktop(window, kMakerSite); return;
    case ID_WEB_PRODUCT: OpenOnDesktop(window, kProductPage); return;
    case ID_WEB_REGISTER: OpenOnDesktop(window, kRegistrationPage); return;
    case ID_OPEN_SCREENSHOTS: OpenOnDesktop(window, MakeDataPath(kAssetUserFile, "ss")); return;
    // Ids unknown here are handed on, so a command missing from both switches ends up in the
    // system menu's handler.
    default: HandleSystemMenuCommand(command); return;
    }
}

void OnInitMainMenuPopup(HMENU popup)
{
    // States are set by command across the whole menu, whichever part opened.
    HMENU menu = g_MainMenu != nullptr ? g_MainMenu : popup;
    const bool free = !IsBlackDisguiseUp();
    ScriptServices& story = GetScriptServices();
    SetItem(menu, ID_FULLSCREEN, free, IsFullscreen());
    SetItem(menu, ID_SHOW_FPS, free, g_ShowFps != 0);
    // Skip, auto and backlog are greyed by what the story allows at this moment, and are never
    // ticked.
    SetItem(menu, ID_SKIP, free && story.CanToggleSkipMode(), false);
    SetItem(menu, ID_AUTO, free && story.CanToggleAutoMode(), false);
    SetItem(menu, ID_BACKLOG, free && story.CanOpenBacklog(), false);
    SetItem(menu, ID_SYSTEM_MENU, free && CanOpenSystemMenu(), false);
    SetItem(menu, ID_RETURN_TO_TITLE, free && !IsTitleOrQuitConfirmOpen(), false);
    // Stays enabled under the disguise, ticked while one is up, because it is also the way back.
    SetItem(menu, ID_BOSS_KEY, true, !free);
    SetItem(menu, ID_CAPTURE_JPG, true, g_CaptureFormat == kCaptureJpg);
    SetItem(menu, ID_CAPTURE_PNG, true, g_CaptureFormat == kCapturePng);
    SetItem(menu, ID_CAPTURE_BMP, true, g_CaptureFormat == kCaptureBmp);
    // EnableMenuItem directly and not SetItem, so the check marks of these items are left alone.
    for (UINT command : {ID_ABOUT, ID_CONFIG_MESSAGE, ID_CONFIG_SOUND, ID_CONFIG_SYSTEM, ID_CONFIG_OTHER,
                         ID_CONFIG_VOICE, ID_WEB_MAKER, ID_WEB_PRODUCT, ID_WEB_REGISTER, ID_OPEN_SCREENSHOTS})
        EnableMenuItem(menu, command, MF_BYCOMMAND | (free ? MF_ENABLED : MF_GRAYED));
    ScanSaveSlots(menu, false);
}
