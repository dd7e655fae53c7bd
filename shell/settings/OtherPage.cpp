/*
 * Runs the settings page for help balloons, cursor movement, battle display, texture filters,
 * disguises and rescue. Initialise fills the lists and sets the slider ranges before it shows the
 * current values. After that the controls save at different times: Command and Scrolled update the
 * shared variables at once, FilterChosen also writes the registry at once, and Store reads the
 * remaining controls and writes the other settings when the page is destroyed. The ShowBalloonTime
 * and ShowCursorSpeed helpers also grey out a slider whose switch is off.
 */
#include <cstdio>

#include "engine/gfx/D3DApplication.h"
#include "engine/system/Registry.h"
#include "platform/win32/CommonControls.h"
#include "shell/DialogControls.h"
#include "shell/FrameTick.h"
#include "core/Settings.h"
#include "shell/resources/ConfigDialogs.h"
#include "shell/settings/ConfigDialog.h"
#include "shell/settings/ControlHelp.h"
#include "shell/settings/SettingsQuestions.h"
#include "shell/settings/TextureFilterChoices.h"

namespace {

const char kMain[] = "main";

const ControlHelpText kHelp[] = {
    {IDC_BALLOON_ENABLE, "特定のメニューで説明ウィンドウが開きます。"},
    {IDC_BALLOON_TIME, "説明ウィンドウが開くまでの時間を設定します。"},
    {IDC_CURSOR_AUTO_MOVE, "メニューが開いたときにマウスカーソルが自動的に移動します。"},
    {IDC_CURSOR_SPEED, "マウスカーソルが移動する速さを指定します。"},
    {IDC_ADV_EFFECT, "シナリオパートのエフェクトを有効にします。"},
    {IDC_BATTLE_SKIP, "敵と接近中や、何かの上に乗ってもスキップ状態を解除しません。"},
    {IDC_BATTLE_TEXT, "敵の残りＨＰや、罠の名前などを常に表示します。"},
    {IDC_FILTER_MIN, "テクスチャ表示に使用するフィルタの指定です。\r\n基本的に下のものほど滑らかになります。"},
    {IDC_FILTER_MAG, "テクスチャ表示に使用するフィルタの指定です。\r\n基本的に下のものほど滑らかになります。"},
    {IDC_WINDOW_DISGUISE, "ウィンドウモード時の偽装の種類です。\r\nゲーム中にF1を押すと偽装します。"},
    {IDC_FULLSCREEN_DISGUISE, "フルスクリーン時の偽装の種類です。\r\nゲーム中にF1を押すと偽装します。"},
    {IDC_ENABLE_RESCUE, "階層ごとに救助者を探します。"},
    {IDC_RESERVE_RESCUE, "戦闘不能時に救助要請を出すかどうか指定します。"},
    {IDC_OTHER_RESET, ""},
};

// Indexed by g_CursorSpeed - 1, from instant at 1 to slow at 4.
const char* const kCursorSpeedWords[] = {"瞬時", "高速", "中速", "低速"};

// Ties a filter list to its registry name and its variable, so that filling, choosing and
// resetting can loop over both filters.
struct FilterList {
    int id;
    bool magnification;
    const char* setting;
    int32_t* global;
};
const FilterList kFilterLists[] = {
    {IDC_FILTER_MIN, false, "TextureFilterMin", &g_TextureFilterMin},
    {IDC_FILTER_MAG, true, "TextureFilterMag", &g_TextureFilterMag},
};

void Check(HWND page, int id, int32_t on) { CheckDlgButton(page, id, on != 0 ? BST_CHECKED : BST_UNCHECKED); }
bool Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }

void ShowBalloonTime(HWND page)
{
    char label[32];
    // The time is in milliseconds: 1500 is shown as 1.5 seconds, with 1500 / 1000 = 1 and (1500 /
    // 100) % 10 = 5.
    std::snprintf(label, sizeof label, "表示まで %d.%d秒", g_BalloonTime / 1000, (g_BalloonTime / 100) % 10);
    SetDlgItemTextA(page, IDC_BALLOON_TIME_LABEL, label);
    // One slider step is 500 ms, so 1500 sits at position 3, the end of the range.
    SendDlgItemMessageA(page, IDC_BALLOON_TIME, TBM_SETPOS, TRUE, g_BalloonTime / 500);
    EnableWindow(GetDlgItem(page, IDC_BALLOON_TIME), g_BalloonEnable != 0);
    EnableWindow(GetDlgItem(page, IDC_BALLOON_TIME_LABEL), g_BalloonEnable != 0);
}

void ShowCursorSpeed(HWND page)
{
    char label[32];
    // The word table has four entries; any other speed borrows the word of speed 4 instead of
    // indexing outside it.
    const int speed = g_CursorSpeed >= 1 && g_CursorSpeed <= 4 ? g_CursorSpeed : 4;
    std::snprintf(label, sizeof label, "速度(%s)", kCursorSpeedWords[speed - 1]);
    SetDlgItemTextA(page, IDC_CURSOR_SPEED_LABEL, label);
    // The slider runs against the setting, so that right means faster: speed 1 is position 4 and
    // speed 4 is position 1.
    SendDlgItemMessageA(page, IDC_CURSOR_SPEED, TBM_SETPOS, TRUE, 5 - g_CursorSpeed);
    EnableWindow(GetDlgItem(page, IDC_CURSOR_SPEED), g_CursorAutoMove != 0);
    EnableWindow(GetDlgItem(page, IDC_CURSOR_SPEED_LABEL), g_CursorAutoMove != 0);
}

// Selects by the code attached to an entry, not by index, because the filter lists hold only the
// choices offered for the device. Without a match the selection stays as it was. Selecting from
// code sends no CBN_SELCHANGE, so FilterChosen does not run.
void SelectItemData(HWND page, int id, LPARAM data)
{
    const int count = static_cast<int>(SendDlgItemMessageA(page, id, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        if (SendDlgItemMessageA(page, id, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == data)
            SendDlgItemMessageA(page, id, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
}

void FillFilterLists(HWND page)
{
    // Without a Direct3D application the capabilities stay all zero, and the choices are made from
    // that.
    D3DCAPS9 caps{};
    if (g_D3DApplication != nullptr)
        caps = g_D3DApplication->m_caps;
    for (const FilterList& list : kFilterLists) {
        // Goes before the selection below, which uses the variable this call is given to fill.
        ReadDwordSetting(list.setting, list.global);
        SendDlgItemMessageA(page, list.id, CB_RESETCONTENT, 0, 0);
        for (int code : TextureFilterChoices(caps, list.magnification)) {
            // The list returns the index where the string landed, and the code must be attached to
            // that same entry.
            const LRESULT at = SendDlgItemMessageA(page, list.id, CB_ADDSTRING, 0,
                                                   reinterpret_cast<LPARAM>(TextureFilterName(code)));
            SendDlgItemMessageA(page, list.id, CB_SETITEMDATA, static_cast<WPARAM>(at), code);
        }
        SelectItemData(page, list.id, *list.global);
    }
}

void FillLists(HWND page)
{
    // The position of an entry is the value saved for it, so the order must not change: 0 is the
    // black screen, 1 the notepad look, 2 the task tray.
    for (int id : {IDC_WINDOW_DISGUISE, IDC_FULLSCREEN_DISGUISE}) {
        SendDlgItemMessageA(page, id, CB_RESETCONTENT, 0, 0);
        for (const char* kind : {"黒画面", "メモ帳風", "タスクトレイ"})
            SendDlgItemMessageA(page, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kind));
    }
    // Here too the position is the setting: 0 requests rescue, 1 does not.
    SendDlgItemMessageA(page, IDC_RESERVE_RESCUE, CB_RESETCONTENT, 0, 0);
    for (const char* choice : {"要請する", "要請しない"})
        SendDlgItemMessageA(page, IDC_RESERVE_RESCUE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(choice));
}

// Copies variables to controls for both Initialise and Reset. The lists and slider ranges must
// already be set up, since an empty list has nothing to select. Rescue and filter controls are
// handled elsewhere.
void ShowSettings(HWND page)
{
    Check(page, IDC_ADV_EFFECT, g_AdvEffectEnable);
    Check(page, IDC_BATTLE_SKIP, g_BtlSkipEnable);
    Check(page, IDC_BATTLE_TEXT, g_BtlTextVisible);
    SendDlgItemMessageA(page, IDC_WINDOW_DISGUISE, CB_SETCURSEL, static_cast<WPARAM>(g_WindowDisguiseType), 0);
    SendDlgItemMessageA(page, IDC_FULLSCREEN_DISGUISE, CB_SETCURSEL, static_cast<WPARAM>(g_FullScreenDisguiseType), 0);
    Check(page, IDC_BALLOON_ENABLE, g_BalloonEnable);
    ShowBalloonTime(page);
    Check(page, IDC_CURSOR_AUTO_MOVE, g_CursorAutoMove);
    ShowCursorSpeed(page);
}

void Initialise(HWND page)
{
    AttachPageToTab(page);
    FillLists(page);
    SendDlgItemMessageA(page, IDC_BALLOON_TIME, TBM_SETTICFREQ, 1, 0);
    SendDlgItemMessageA(page, IDC_BALLOON_TIME, TBM_SETRANGE, FALSE, MAKELONG(0, 3));
    SendDlgItemMessageA(page, IDC_CURSOR_SPEED, TBM_SETTICFREQ, 1, 0);
    // Starts at 1 so that 5 - position gives exactly the speeds 4 down to 1.
    SendDlgItemMessageA(page, IDC_CURSOR_SPEED, TBM_SETRANGE, FALSE, MAKELONG(1, 4));
    ShowSettings(page);
    // Rescue needs both the network switch and an account. Offline the controls are only disabled:
    // they still show the saved values, and Store writes those back.
    const bool online = g_ConnectNetwork != 0 && !g_AccountBlock.empty();
    for (int id : {IDC_ENABLE_RESCUE, IDC_RESERVE_RESCUE, IDC_RESERVE_RESCUE_LABEL})
        EnableWindow(GetDlgItem(page, id), online);
    Check(page, IDC_ENABLE_RESCUE, g_EnableRescue);
    SendDlgItemMessageA(page, IDC_RESERVE_RESCUE, CB_SETCURSEL, static_cast<WPARAM>(g_ReserveRescue), 0);
    FillFilterLists(page);
    SetControlHelpTexts(page, kHelp);
}

void FilterChosen(HWND page, const FilterList& list)
{
    const LRESULT at = SendDlgItemMessageA(page, list.id, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives -1 when nothing is selected; the setting is then left alone.
    if (at < 0)
        return;
    *list.global = static_cast<int32_t>(SendDlgItemMessageA(page, list.id, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
    RegWriteDword(kMain, list.setting, static_cast<DWORD>(*list.global));
    // One frame, so that the change shows behind the dialog.
    FrameTick(0);
}

void Reset(HWND page)
{
    if (!AskResetPage(page))
        return;
    g_CursorAutoMove = 1;
    g_CursorSpeed = 4;
    g_BalloonEnable = 1;
    g_BalloonTime = 500;
    g_WindowDisguiseType = g_FullScreenDisguiseType = 1;
    // These have no control on this page, but the reset covers them as well and Store saves them.
    g_ReflectLevel = 1;
    g_BumpEnable = g_ShadowEnable = g_GlareEnable = 1;
    for (const FilterList& list : kFilterLists) {
        SelectItemData(page, list.id, 1);
        *list.global = 1;
        // Store does not write the filters, so the reset has to save them itself.
        RegWriteDword(kMain, list.setting, 1);
    }
    g_AdvEffectEnable = 1;
    g_BtlSkipEnable = 0;
    g_BtlTextVisible = 0;
    g_LimitDifferenceCG = 0;
    g_MovieSkip = 0;
    g_HSceneSkip = 1;
    // Needed for more than display: Store reads the effect and battle boxes back, and old ticks
    // would undo the defaults.
    ShowSettings(page);
}

void Command(HWND page, int id, WORD code)
{
    switch (id) {
    case IDC_BALLOON_ENABLE:
        // Taken over at once because the slider and label are enabled or greyed by it.
        g_BalloonEnable = Checked(page, id);
        ShowBalloonTime(page);
        return;
    case IDC_CURSOR_AUTO_MOVE:
        g_CursorAutoMove = Checked(page, id);
        ShowCursorSpeed(page);
        return;
    case IDC_ENABLE_RESCUE: g_EnableRescue = Checked(page, id); return;
    case IDC_WINDOW_DISGUISE:
    case IDC_FULLSCREEN_DISGUISE: {
        const LRESULT at = SendDlgItemMessageA(page, id, CB_GETCURSEL, 0, 0);
        // A combo box sends other notifications under the same id, such as opening the list; only
        // a changed selection counts.
        if (code == CBN_SELCHANGE && at >= 0)
            (id == IDC_WINDOW_DISGUISE ? g_WindowDisguiseType : g_FullScreenDisguiseType) = static_cast<int32_t>(at);
        return;
    }
    case IDC_OTHER_RESET: Reset(page); return;
    default: break;
    }
    // Reached only by ids that the switch does not handle.
    for (const FilterList& list : kFilterLists)
        if (list.id == id && code == CBN_SELCHANGE)
            FilterChosen(page, list);
}

void Scrolled(HWND page, HWND slider)
{
    const int position = static_cast<int>(SendMessageA(slider, TBM_GETPOS, 0, 0));
    if (GetDlgCtrlID(slider) == IDC_BALLOON_TIME) {
        // Position 2 becomes 1000 ms; the redraw below divides by 500 again and lands on the same
        // position.
        g_BalloonTime = position * 500;
        ShowBalloonTime(page);
    } else if (GetDlgCtrlID(slider) == IDC_CURSOR_SPEED) {
        // Inverse of ShowCursorSpeed: position 4 gives speed 1.
        g_CursorSpeed = 5 - position;
        ShowCursorSpeed(page);
    }
}

// The page has no controls for "LimitDifferenceCG" and "MovieSkip": they
// are written back as they are.
void Store(HWND page)
{
    // Command does not follow these three boxes, so their state is collected here while the
    // controls still exist.
    g_AdvEffectEnable = Checked(page, IDC_ADV_EFFECT);
    g_BtlSkipEnable = Checked(page, IDC_BATTLE_SKIP);
    g_BtlTextVisible = Checked(page, IDC_BATTLE_TEXT);
    const struct {
        const char* name;
        int32_t value;
    } values[] = {
        {"BalloonEnable", g_BalloonEnable},
        {"BalloonTime", g_BalloonTime},
        {"AdvEffectEnable", g_AdvEffectEnable},
        {"BtlSkipEnable", g_BtlSkipEnable},
        {"BtlTextVisible", g_BtlTextVisible},
        {"ShadowEnable", g_ShadowEnable},
        {"GlareEnable", g_GlareEnable},
        {"BumpEnable", g_BumpEnable},
        {"ReflectLevel", g_ReflectLevel},
        {"CursorAutoMove", g_CursorAutoMove},
        {"CursorSpeed", g_CursorSpeed},
        {"LimitDifferenceCG", g_LimitDifferenceCG},
        {"MovieSkip", g_MovieSkip},
        {"HSceneSkip", g_HSceneSkip},
        {"WindowDisguiseType", g_WindowDisguiseType},
        {"FullScreenDisguiseType", g_FullScreenDisguiseType},
        {"DisableHitmark", g_DisableHitmark},
        {"BitEffectVisible", g_BitEffectVisible},
        {"ShadowVisible", g_ShadowVisible},
        {"EnableRescue", g_EnableRescue},
    };
    for (const auto& value : values)
        RegWriteDword(kMain, value.name, static_cast<DWORD>(value.value));
    // The difficulty is written back only when the registry has HardMode set to something other
    // than 0.
    if (RegReadDword(kMain, "HardMode") != 0)
        RegWriteDword(kMain, "BattleDifficulty", static_cast<DWORD>(g_BattleDifficulty));
    // The rescue choice is likewise read only here; with nothing selected the earlier value is
    // kept and written.
    const LRESULT rescue = SendDlgItemMessageA(page, IDC_RESERVE_RESCUE, CB_GETCURSEL, 0, 0);
    if (rescue >= 0)
        g_ReserveRescue = static_cast<int32_t>(rescue);
    RegWriteDword(kMain, "ReserveRescue", static_cast<DWORD>(g_ReserveRescue));
}

} // namespace

INT_PTR OtherPageDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: Initialise(page); return TRUE;
    case WM_COMMAND: Command(page, LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_HSCROLL: Scrolled(page, reinterpret_cast<HWND>(lParam)); return TRUE;
    // Destroying the page saves it, whatever closed the dialog.
    case WM_DESTROY: Store(page); return TRUE;
    default: return FALSE;
    }
}
