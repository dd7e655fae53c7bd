/*
 * Defines the dialogs, menus and 16 by 16 icons of the disguise as constant tables and small
 * drawing functions, and hands them to the platform's resource registries under the ids from the
 * header. Nothing is opened here: the registering function must run before other code asks for
 * these ids. The tables and pixels are static because the registries are given pointers to them.
 */
#include "shell/resources/DisguiseResources.h"

#include <array>
#include <cstdint>
#include <iterator>
#include <utility>

#include "platform/win32/Dialogs.h"
#include "platform/win32/Icons.h"
#include "platform/win32/Menus.h"
#include "shell/MenuCommands.h"

namespace {

const char kFontFace[] = "IPAPGothic";

// Buttons 6 and 7 are Win32's IDYES and IDNO. No is the default button, so a stray Enter does not
// confirm.
const DialogControlTemplate kQuestionControls[] = {
    {"STATIC", "", IDC_QUESTION_TEXT, 0, 10, 10, 140, 12},
    {"BUTTON", "はい(&Y)", 6, WS_TABSTOP, 28, 30, 50, 14},
    {"BUTTON", "いいえ(&N)", 7, BS_DEFPUSHBUTTON | WS_TABSTOP, 84, 30, 50, 14},
};
const DialogTemplate kQuestion = {"", 9, kFontFace, 160, 52, kQuestionControls, std::size(kQuestionControls)};

// The notepad's dialogs are laid out by their procedure to fill what they cover.
constexpr DWORD kMemoEditStyle = ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP;
// Both notepad templates share this one edit control, so a change here affects the child and the
// full-screen version.
const DialogControlTemplate kNotepadControls[] = {
    {"EDIT", "", IDC_NOTEPAD_EDIT, kMemoEditStyle, 0, 0, 200, 150},
};
const DialogTemplate kNotepadWindow = {"", 10, kFontFace, 200, 150, kNotepadControls, std::size(kNotepadControls),
                                       WS_CHILD};
const DialogTemplate kNotepadFullscreen = {"", 10, kFontFace, 200, 150, kNotepadControls,
                                           std::size(kNotepadControls)};

// The commands sit at depth 1 under a pop-up, since Win32 shows a sub-menu as a context menu, not
// a menu bar.
const MenuTemplateItem kTrayMenu[] = {
    {0, MF_POPUP, 0, "tray"},
    {1, MF_STRING, ID_TRAY_RESTORE, "元に戻す(&R)"},
    {1, MF_SEPARATOR, 0, ""},
    {1, MF_STRING, ID_TRAY_QUIT, "終了(&X)"},
};

// The greyed lines are only for show and carry command 0; the live ones reuse the main menu's quit
// and boss key commands.
const MenuTemplateItem kNotepadMenu[] = {
    {0, MF_POPUP, 0, "ファイル(&F)"},
    {1, MF_STRING, ID_QUIT, "メモ帳の終了(&X)"},
    {0, MF_POPUP, 0, "編集(&E)"},
    {1, MF_STRING | MF_GRAYED, 0, "元に戻す(&U)\tCtrl+Z"},
    {0, MF_POPUP, 0, "書式(&O)"},
    {1, MF_STRING | MF_GRAYED, 0, "右端で折り返す(&W)"},
    {0, MF_POPUP, 0, "表示(&V)"},
    {1, MF_STRING, ID_BOSS_KEY, "元に戻す(&R)\tF1"},
    {0, MF_POPUP, 0, "ヘルプ(&H)"},
    {1, MF_STRING | MF_GRAYED, 0, "バージョン情報(&A)"},
};

constexpr int kIconSize = 16;
using IconPixels = std::array<uint32_t, kIconSize * kIconSize>;

// A sheet of lined paper with a blue band at the top.
IconPixels NotepadPixels()
{
    // Pixels start as 0, fully transparent, so the margin the loops skip stays see-through.
    IconPixels pixels{};
    for (int y = 1; y < kIconSize - 1; ++y)
        for (int x = 2; x < kIconSize - 2; ++x) {
            const bool edge = x == 2 || x == kIconSize - 3 || y == kIconSize - 2;
            const bool band = y <= 3;
            const bool line = y >= 6 && y % 3 == 0 && x > 3 && x < kIconSize - 4;
            // The first match wins: the edge covers the band at its ends, and ruled lines fall on
            // rows 6, 9 and 12, columns 4 to 11.
            pixels[static_cast<size_t>(y * kIconSize + x)] = edge   ? 0xFF404040u
                                                             : band ? 0xFF3060C0u
                                                             : line ? 0xFF8090A0u
                                                                    : 0xFFFFFFFFu;
        }
    return pixels;
}

// A plain grey window.
IconPixels WindowPixels()
{
    IconPixels pixels{};
    for (int y = 2; y < kIconSize - 2; ++y)
        for (int x = 1; x < kIconSize - 1; ++x)
            pixels[static_cast<size_t>(y * kIconSize + x)] = y <= 4 ? 0xFF2050A0u : 0xFFD0D0D0u;
    return pixels;
}

} // namespace

void RegisterDisguiseResources()
{
    static bool registered = false;
    if (std::exchange(registered, true))
        return;
    static const IconPixels notepad = NotepadPixels();
    static const IconPixels window = WindowPixels();
    RegisterIconResource(IDI_NOTEPAD, {kIconSize, kIconSize, notepad.data()});
    RegisterIconResource(IDI_DISGUISE, {kIconSize, kIconSize, window.data()});
    RegisterDialogResource(IDD_DISGUISE_QUESTION, &kQuestion);
    RegisterDialogResource(IDD_NOTEPAD_WINDOW, &kNotepadWindow);
    RegisterDialogResource(IDD_NOTEPAD_FULLSCREEN, &kNotepadFullscreen);
    RegisterMenuResource(IDR_TRAY_MENU, kTrayMenu, std::size(kTrayMenu));
    // The menu shares number 241 with the full-screen dialog; they don't clash because each kind
    // of resource is registered separately.
    RegisterMenuResource(IDR_NOTEPAD_MENU, kNotepadMenu, std::size(kNotepadMenu));
}
