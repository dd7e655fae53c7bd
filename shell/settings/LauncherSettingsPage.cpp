/*
 * Drives a settings page whose handled changes are stored at once, with no confirming button.
 * Command sends each notification to a handler that writes registry values under "main" and, for
 * display settings, calls FillDisplaySettings; that reads them back into the shared Direct3D
 * object's present parameters and refills the controls, so the page shows the settings as loaded.
 * The network switches and the account go through globals and FillNetworkSettings in a similar
 * way. Handlers must write before they refill, or the old values return to the page.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DFormatName.h"
#include "engine/system/Registry.h"
#include "engine/system/Version.h"
#include "platform/win32/CommonControls.h"
#include "platform/win32/MessageBox.h"
#include "shell/DialogControls.h"
#include "shell/DisplayMode.h"
#include "shell/Login.h"
#include "shell/UpdateCheck.h"
#include "core/Settings.h"
#include "shell/resources/LauncherDialogs.h"
#include "shell/settings/AccountValue.h"
#include "shell/settings/ControlHelp.h"
#include "shell/settings/DisplayModeList.h"
#include "shell/settings/Launcher.h"
#include "shell/settings/SettingsQuestions.h"

namespace {

const char kMain[] = "main";

// The account edits take this many bytes each; longer text is refused.
constexpr WPARAM kAccountFieldLimit = 255;

// Entry i belongs to line i of the resolution box. FillResolutions rebuilds both together and
// ResolutionChosen looks the selected line up here, so the box must keep its lines in the order
// they are added.
std::vector<DisplayModeEntry> g_DisplayModes;

const ControlHelpText kHelp[] = {
    {IDC_FULLSCREEN, "画面全体を使ってゲームをプレイします。"},
    {IDC_FULLCOLOR, "最大の色数でゲームをプレイします。\r\nチェックを外すと画質は若干落ちますが、動作が軽くなることがあります。"},
    {IDC_RESOLUTION, "ゲーム画面の解像度を指定します。\r\n横幅 x 縦幅 x 色数 周波数(フルスクリーンのみ)\r\n"
                     "色数　　16:ハイカラー 32:フルカラー\r\n周波数　表示が乱れる場合は変えてみて下さい。"},
    {IDC_RESET_RESOLUTION, "解像度の設定を初期設定に戻します。"},
    {IDC_STANDARD_DISPLAY, "画面モードの各設定を初期設定に戻します。"},
    {IDC_DESKTOP_MODE, "画面モードの各設定を現在のデスクトップと同じにします。\r\n"
                       "液晶ディスプレイや高解像度でゲームを楽しみたい方向けですが、高速なビデオカードが必要です。"},
    {IDC_DRAW_MODE, "３Ｄ画面における画像の品質を指定します。\r\n"
                    "正常に動作しない場合やビデオメモリが少ない場合は設定を変えてみて下さい。"},
    {IDC_DEPTH_FORMAT, "16bitにすると動作が軽くなりますが、画面がちらつくことがあります。\r\n通常はAUTOにしてください。"},
    {IDC_FIELD_REDUCE, "地形テクスチャの解像度を粗くすることで消費メモリ量を減らします。"},
    {IDC_CHAR_REDUCE, "キャラクタの解像度を粗くすることで消費メモリ量を減らします。"},
    {IDC_VSYNC, "表示速度をディスプレイ機器の垂直同期に合わせます。"},
    {IDC_HW_CURSOR, "ハードウェアカーソル機能がある場合、使用することでカーソルの動きをスムーズにします。\r\n"
                    "マウスカーソルがうまく動かない場合は無効にしてみてください。"},
    {IDC_SHADER, "シェーダ機能を有効にします。\r\n正常に表示されない場合は無効にしてみて下さい。"},
    {IDC_RESET_PAGE, ""},
    {IDC_CONNECT_NETWORK, "インターネットに接続してオンライン機能を使用します。"},
    {IDC_AUTO_UPDATE, "起動時に最新のアップデートがないかチェックします。"},
    {IDC_USER_NAME, "登録されたユーザー名を入力します。"},
    {IDC_PASSWORD, "登録されたパスワードを入力します。"},
    {IDC_LOGIN_TEST, "接続テストを行います。"},
    {IDC_CLEAR_ACCOUNT, "ログイン情報をクリアします"},
};

bool Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }

void WriteSetting(const char* name, DWORD value) { RegWriteDword(kMain, name, value); }

// Keeps the globals and the registry in step. The refresh rate is not included: callers that
// change it write "RefreshRate" themselves.
void SetScreenSize(int width, int height)
{
    g_ScreenWidth = width;
    g_ScreenHeight = height;
    WriteSetting("ScreenWidth", static_cast<DWORD>(width));
    WriteSetting("ScreenHeight", static_cast<DWORD>(height));
}

// Without a Direct3D object the answer is all zeros, a desktop of 0 x 0.
D3DDISPLAYMODE DesktopMode()
{
    D3DDISPLAYMODE desktop{};
    if (g_D3DApplication != nullptr && g_D3DApplication->m_direct3d != nullptr)
        g_D3DApplication->m_direct3d->GetAdapterDisplayMode(g_D3DApplication->m_adapter, &desktop);
    return desktop;
}

int BitsOf(D3DFORMAT format)
{
    int bits = 0;
    D3D_GetFormatName(format, &bits);
    return bits;
}

std::string Text(HWND page, int id)
{
    HWND edit = GetDlgItem(page, id);
    // One byte more than the reported length, for the terminating zero that GetWindowTextA writes.
    // For "abc" the buffer is 4 bytes, 3 is returned and the string ends with size 3. The returned
    // count decides the final size because the reported length may be larger than the real one.
    std::string text(static_cast<size_t>(GetWindowTextLengthA(edit)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(edit, text.data(), static_cast<int>(text.size()))));
    return text;
}

void AddLines(HWND page, int id, std::initializer_list<const char*> lines)
{
    // The page is refilled after nearly every change, so the old lines must go first or they would
    // pile up. This also drops the selection, which callers set again afterwards.
    SendDlgItemMessageA(page, id, CB_RESETCONTENT, 0, 0);
    for (const char* line : lines)
        SendDlgItemMessageA(page, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
}

// Uses the Direct3D object unchecked; FillDisplaySettings has tested it before this is reached.
// Direct3D 9 lists modes for one format at a time, so the 32-bit and 16-bit formats are asked for
// in turn and joined. BuildDisplayModes later keeps just those of the back buffer's format.
std::vector<D3DDISPLAYMODE> AdapterModes()
{
    std::vector<D3DDISPLAYMODE> modes;
    IDirect3D9* direct3d = g_D3DApplication->m_direct3d;
    for (D3DFORMAT format : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5}) {
        const UINT count = direct3d->GetAdapterModeCount(g_D3DApplication->m_adapter, format);
        for (UINT i = 0; i < count; ++i) {
            D3DDISPLAYMODE mode{};
            if (SUCCEEDED(direct3d->EnumAdapterModes(g_D3DApplication->m_adapter, format, i, &mode)))
                modes.push_back(mode);
        }
    }
    return modes;
}

// The present settings' capabilities into the check boxes of the page.
void FillDisplaySwitches(HWND page, bool fullscreen, bool shadersPossible)
{
    const D3DPRESENT_PARAMETERS& present = g_D3DApplication->m_presentParameters;
    const DWORD flags = g_D3DApplication->m_capabilityFlags;
    const bool colourCursor = (g_D3DApplication->m_caps.CursorCaps & D3DCURSORCAPS_COLOR) != 0;
    CheckDlgButton(page, IDC_FULLSCREEN, fullscreen ? BST_CHECKED : BST_UNCHECKED);
    // A 32-bit back buffer ticks the box and a 16-bit one clears it, so in a window the box shows
    // the depth in use, which need not be the stored choice.
    CheckDlgButton(page, IDC_FULLCOLOR, BitsOf(present.BackBufferFormat) > 16 ? BST_CHECKED : BST_UNCHECKED);
    EnableWindow(GetDlgItem(page, IDC_FULLSCREEN), (flags & D3DApplication::kWindowedDesktopFormat) != 0);
    // Colour depth and vertical sync can be changed in full screen only; in a window both boxes
    // are greyed but still show a state.
    EnableWindow(GetDlgItem(page, IDC_FULLCOLOR), fullscreen && (flags & D3DApplication::kFullscreenX8R8G8B8) != 0);
    CheckDlgButton(page, IDC_VSYNC, present.PresentationInterval == D3DPRESENT_INTERVAL_DEFAULT ? 1 : 0);
    EnableWindow(GetDlgItem(page, IDC_VSYNC), fullscreen);
    EnableWindow(GetDlgItem(page, IDC_HW_CURSOR), colourCursor);
    CheckDlgButton(page, IDC_HW_CURSOR, g_HWCursor != 0 ? BST_CHECKED : BST_UNCHECKED);
    EnableWindow(GetDlgItem(page, IDC_SHADER), shadersPossible);
    CheckDlgButton(page, IDC_SHADER, g_ShaderEnable != 0 ? BST_CHECKED : BST_UNCHECKED);
}

// Besides filling the box, this completes the present parameters: the line that matches the
// current size, format and, in full screen, rate is selected, and its size and rate are copied
// there. When no line matches, nothing is selected and those parameters stay as they were.
void FillResolutions(HWND page, bool fullscreen)
{
    D3DPRESENT_PARAMETERS& present = g_D3DApplication->m_presentParameters;
    const D3DDISPLAYMODE desktop = DesktopMode();
    int32_t rate = 0;
    ReadDwordSetting("RefreshRate", &rate);
    // A stored rate of 0 stands for the desktop's: with 0 stored and a 60 Hz desktop, the 60 Hz
    // line is the one selected. In a window the stored rate is ignored.
    if (!fullscreen || rate == 0)
        rate = static_cast<int32_t>(desktop.RefreshRate);
    g_DisplayModes = BuildDisplayModes(AdapterModes(), !fullscreen, present.BackBufferFormat, desktop);

    char line[96];
    std::snprintf(line, sizeof line, "デスクトップの解像度：%4u x %-4u x %-2d %3uHz", desktop.Width, desktop.Height,
                  BitsOf(desktop.Format), desktop.RefreshRate);
    SetDlgItemTextA(page, IDC_DESKTOP_TEXT, line);

    SendDlgItemMessageA(page, IDC_RESOLUTION, CB_RESETCONTENT, 0, 0);
    for (size_t i = 0; i < g_DisplayModes.size(); ++i) {
        const DisplayModeEntry& mode = g_DisplayModes[i];
        // The temporary string lives until the send returns, by which time the box has made its
        // own copy of the text.
        SendDlgItemMessageA(page, IDC_RESOLUTION, CB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(DisplayModeLine(mode, !fullscreen).c_str()));
        const bool current = mode.width == static_cast<UINT>(g_ScreenWidth) &&
                             mode.height == static_cast<UINT>(g_ScreenHeight) &&
                             mode.format == present.BackBufferFormat &&
                             (!fullscreen || mode.refreshRate == static_cast<UINT>(rate));
        if (!current)
            continue;
        SendDlgItemMessageA(page, IDC_RESOLUTION, CB_SETCURSEL, i, 0);
        present.BackBufferWidth = static_cast<UINT>(g_ScreenWidth);
        present.BackBufferHeight = static_cast<UINT>(g_ScreenHeight);
        // Direct3D 9 requires a refresh rate of 0 for a windowed device.
        present.FullScreen_RefreshRateInHz = fullscreen ? static_cast<UINT>(rate) : 0;
    }
}

void FillDepthFormats(HWND page)
{
    const D3DPRESENT_PARAMETERS& present = g_D3DApplication->m_presentParameters;
    // Without an automatic depth buffer there is no format to choose, so the label and the box are
    // greyed and the lines are left alone.
    if (!present.EnableAutoDepthStencil) {
        EnableWindow(GetDlgItem(page, IDC_DEPTH_LABEL), FALSE);
        EnableWindow(GetDlgItem(page, IDC_DEPTH_FORMAT), FALSE);
        return;
    }
    int32_t stored = 0;
    ReadDwordSetting("DepthFormat", &stored);
    SendDlgItemMessageA(page, IDC_DEPTH_FORMAT, CB_RESETCONTENT, 0, 0);
    const D3DDISPLAYMODE desktop = DesktopMode();
    const struct {
        const char* line;
        D3DFORMAT format;
    } depths[] = {{"AUTO", D3DFMT_UNKNOWN}, {"16bit", D3DFMT_D16}, {"24bit", D3DFMT_D24X8}, {"32bit", D3DFMT_D32}};
    for (const auto& depth : depths) {
        // AUTO is D3DFMT_UNKNOWN, which is 0, and skips the device check, so it is listed on every
        // device. A missing "DepthFormat" leaves stored at 0 and so selects it.
        if (depth.format != D3DFMT_UNKNOWN &&
            FAILED(g_D3DApplication->m_direct3d->CheckDepthStencilMatch(
                g_D3DApplication->m_adapter, g_D3DApplication->m_deviceType, desktop.Format, present.BackBufferFormat,
                depth.format)))
            continue;
        const LRESULT at = SendDlgItemMessageA(page, IDC_DEPTH_FORMAT, CB_ADDSTRING, 0,
                                               reinterpret_cast<LPARAM>(depth.line));
        // The format travels with its line because rejected formats shift the positions: if 24bit
        // is refused, 32bit sits at index 2 instead of 3.
        SendDlgItemMessageA(page, IDC_DEPTH_FORMAT, CB_SETITEMDATA, static_cast<WPARAM>(at), depth.format);
        // A stored format that the device refuses never gets this far, and the box is then left
        // without a selection.
        if (depth.format == stored)
            SendDlgItemMessageA(page, IDC_DEPTH_FORMAT, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    }
}

void Initialise(HWND page)
{
    AttachPageToTab(page);
    SetWindowTextA(page, GetFileDescription());
    // This limits typing only. It does not replace the length check in EncodeAccount, which counts
    // the escaped text.
    SendDlgItemMessageA(page, IDC_USER_NAME, EM_LIMITTEXT, kAccountFieldLimit, 0);
    SendDlgItemMessageA(page, IDC_PASSWORD, EM_LIMITTEXT, kAccountFieldLimit, 0);
    SetControlHelpTexts(page, kHelp);
    FillDisplaySettings(page);
    FillNetworkSettings(page);
}

void DisplaySwitchClicked(HWND page, int id)
{
    // A click on the full-screen box leaves the other stored switches alone. Their boxes may show
    // what the current mode imposes, for instance the desktop's colour depth in a window, and
    // writing that back would overwrite the user's choice.
    if (id != IDC_FULLSCREEN) {
        WriteSetting("Vsync", Checked(page, IDC_VSYNC));
        g_HWCursor = Checked(page, IDC_HW_CURSOR);
        WriteSetting("HWCursor", static_cast<DWORD>(g_HWCursor));
        g_ShaderEnable = Checked(page, IDC_SHADER);
        WriteSetting("ShaderEnable", static_cast<DWORD>(g_ShaderEnable));
        WriteSetting("Fullcolor", Checked(page, IDC_FULLCOLOR));
    }
    const D3DDISPLAYMODE desktop = DesktopMode();
    const bool fullscreen = Checked(page, IDC_FULLSCREEN);
    // A window as large as the desktop would not fit on it.
    if (!fullscreen && (static_cast<UINT>(g_ScreenWidth) >= desktop.Width ||
                        static_cast<UINT>(g_ScreenHeight) >= desktop.Height))
        SetScreenSize(800, 600);
    // Written before the refill, which takes the mode from the registry and not from the box.
    WriteSetting("Fullscreen", fullscreen);
    FillDisplaySettings(page);
}

// A draw mode is a preset for three other values. Index 0 writes an automatic depth format and no
// reduction; index 1 keeps the automatic depth and sets FieldReduce to 1; index 2 writes the
// 16-bit depth format and sets both reductions to 1.
void DrawModeChosen(HWND page)
{
    const LRESULT index = SendDlgItemMessageA(page, IDC_DRAW_MODE, CB_GETCURSEL, 0, 0);
    WriteSetting("DrawMode", static_cast<DWORD>(index));
    WriteSetting("DepthFormat", index == 0 || index == 1 ? 0 : D3DFMT_D16);
    // An index outside the three presets leaves the stored reductions untouched.
    if (index >= 0 && index <= 2) {
        WriteSetting("FieldReduce", index >= 1 ? 1 : 0);
        WriteSetting("CharReduce", index == 2 ? 1 : 0);
    }
    FillDisplaySettings(page);
}

void ResolutionChosen(HWND page)
{
    const LRESULT index = SendDlgItemMessageA(page, IDC_RESOLUTION, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL answers -1 when nothing is selected, so the sign is tested before the
    // conversion to an unsigned index.
    if (index < 0 || static_cast<size_t>(index) >= g_DisplayModes.size())
        return;
    // Taken by value: the refill at the end replaces g_DisplayModes, and a reference into it would
    // dangle.
    const DisplayModeEntry mode = g_DisplayModes[static_cast<size_t>(index)];
    SetScreenSize(static_cast<int>(mode.width), static_cast<int>(mode.height));
    WriteSetting("RefreshRate", mode.refreshRate);
    FillDisplaySettings(page);
}

// Full screen at the desktop's mode, or the standard 800 x 600 window; the
// colour depth follows the desktop's either way.
void TakeDisplayPreset(HWND page, bool desktopMode)
{
    const D3DDISPLAYMODE desktop = DesktopMode();
    WriteSetting("Fullscreen", desktopMode ? 1 : 0);
    if (desktopMode)
        SetScreenSize(static_cast<int>(desktop.Width), static_cast<int>(desktop.Height));
    else
        SetScreenSize(800, 600);
    // For the window preset 0 is stored, which FillResolutions reads as the desktop's rate.
    WriteSetting("RefreshRate", desktopMode ? desktop.RefreshRate : 0);
    WriteSetting("Fullcolor", BitsOf(desktop.Format) > 16 ? 1 : 0);
    FillDisplaySettings(page);
}

// Runs when either account field loses the focus and encodes both together, since they share one
// stored block.
void StoreAccount(HWND page)
{
    std::string user = Text(page, IDC_USER_NAME);
    std::string password = Text(page, IDC_PASSWORD);
    std::vector<BYTE> block;
    const bool fits = EncodeAccount(user, password, &block);
    std::fill(user.begin(), user.end(), '\0');
    std::fill(password.begin(), password.end(), '\0');
    // Only escaping can cause this. Two fields of 255 bytes, the 19 bytes of "username=" and
    // "&password=" and the final zero make 530, well under 1024, but escaped characters take more
    // room. The block stored earlier is kept, and the typed text stays in the fields.
    if (!fits) {
        MessageBoxA(page, "ユーザー名とパスワードが長すぎるため保存できません。", "エラー", MB_OK | MB_ICONWARNING);
        return;
    }
    // The global serves this run, for example the login at the start button; the registry value
    // serves the next one.
    g_AccountBlock = block;
    RegWriteValue(kMain, "UserAccount", REG_BINARY, block.data(), static_cast<DWORD>(block.size()));
    // An earlier login says nothing about the account just stored. This happens at every
    // successful store, even if the text did not change.
    g_LoginOK = false;
}

void ResetPage(HWND page)
{
    if (!AskResetPage(page))
        return;
    // Removing the values lets the defaults apply when the settings are next read. The variables
    // do not change by that, which is why some are assigned separately below.
    for (const char* name : {"Fullscreen", "Fullcolor", "DepthFormat", "FieldReduce", "CharReduce", "HWCursor", "Vsync"})
        RegRemoveValue(kMain, name);
    g_ShaderEnable = 1;
    RegRemoveValue(kMain, "ShaderEnable");
    SetScreenSize(800, 600);
    WriteSetting("RefreshRate", 0);
    // The box is enabled only for a device with a colour hardware cursor. On others the value
    // simply stays removed.
    if (IsWindowEnabled(GetDlgItem(page, IDC_HW_CURSOR))) {
        g_HWCursor = 1;
        CheckDlgButton(page, IDC_HW_CURSOR, BST_CHECKED);
        WriteSetting("HWCursor", 1);
    }
    WriteSetting("DrawMode", 0);
    SendDlgItemMessageA(page, IDC_DRAW_MODE, CB_SETCURSEL, 0, 0);
    // CB_SETCURSEL sends no notification, so the one a user's choice would cause is sent here. It
    // runs DrawModeChosen with index 0, which writes the depth format and both reductions as 0 and
    // refills the display controls from the registry. It must therefore come after the display
    // values above are written.
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_DRAW_MODE, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(page, IDC_DRAW_MODE)));
    g_ConnectNetwork = 1;
    WriteSetting("ConnectNetwork", 1);
    g_AutoUpdate = 1;
    WriteSetting("AutoUpdate", 1);
    // Refreshes the switches and greys or enables the account controls. The stored account itself
    // is not part of the reset.
    FillNetworkSettings(page);
}

void ClearAccount(HWND page)
{
    if (MessageBoxA(page, "本当にクリアしても良いですか？", "確認", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) !=
        IDYES)
        return;
    // Both copies have to go: the block in memory would still be used by the start button, and the
    // registry value would bring the account back at the next run.
    g_AccountBlock.clear();
    RegRemoveValue(kMain, "UserAccount");
    // Emptied by hand because FillNetworkSettings leaves the fields as they are when the block
    // cannot be decoded, and an empty block cannot.
    SetDlgItemTextA(page, IDC_USER_NAME, "");
    SetDlgItemTextA(page, IDC_PASSWORD, "");
}

void Command(HWND page, int id, WORD code)
{
    switch (id) {
    case IDC_FULLCOLOR:
    case IDC_VSYNC:
    case IDC_HW_CURSOR:
    case IDC_SHADER:
    case IDC_FULLSCREEN: DisplaySwitchClicked(page, id); return;
    case IDC_DRAW_MODE:
        // A combo box also reports opening, closing and focus changes through WM_COMMAND; only a
        // new selection may store anything.
        if (code == CBN_SELCHANGE)
            DrawModeChosen(page);
        return;
    case IDC_RESOLUTION:
        if (code == CBN_SELCHANGE)
            ResolutionChosen(page);
        return;
    case IDC_DESKTOP_MODE: TakeDisplayPreset(page, true); return;
    case IDC_STANDARD_DISPLAY: TakeDisplayPreset(page, false); return;
    case IDC_RESET_RESOLUTION:
        SetScreenSize(800, 600);
        // 0 makes FillResolutions fall back to the desktop's rate.
        WriteSetting("RefreshRate", 0);
        FillDisplaySettings(page);
        return;
    case IDC_CONNECT_NETWORK:
        g_ConnectNetwork = Checked(page, IDC_CONNECT_NETWORK);
        WriteSetting("ConnectNetwork", static_cast<DWORD>(g_ConnectNetwork));
        // Enables or greys the controls that depend on the network switch just changed.
        FillNetworkSettings(page);
        return;
    case IDC_AUTO_UPDATE:
        g_AutoUpdate = Checked(page, IDC_AUTO_UPDATE);
        WriteSetting("AutoUpdate", static_cast<DWORD>(g_AutoUpdate));
        FillNetworkSettings(page);
        // Ticked with the network on: look for an update now; one being
        // taken ends the launcher (the page sits on the tabs of the launcher).
        if (g_ConnectNetwork != 0 && g_AutoUpdate != 0 && CheckUpdate(page) != 0)
            EndDialog(GetParent(GetParent(page)), 2);
        return;
    case IDC_USER_NAME:
    case IDC_PASSWORD:
        // Stores once the user leaves the field, not at every keystroke, so a half-typed name does
        // not replace the stored account.
        if (code == EN_KILLFOCUS)
            StoreAccount(page);
        return;
    case IDC_RESET_PAGE:
        if (code == BN_CLICKED)
            ResetPage(page);
        return;
    case IDC_LOGIN_TEST: StartLogin(page); return;
    case IDC_CLEAR_ACCOUNT: ClearAccount(page); return;
    default: return;
    }
}

} // namespace

void FillDisplaySettings(HWND page)
{
    // Without Direct3D nothing is read or filled, and the page keeps its current contents.
    if (g_D3DApplication == nullptr || g_D3DApplication->m_direct3d == nullptr)
        return;
    // Both calls come before any control is filled, because the code below shows g_Windowed, the
    // reduction globals and the present parameters, which must be up to date by then.
    ReadDisplaySettings();
    LoadDisplaySettings();
    const bool fullscreen = g_Windowed == 0;
    // 0xFFFF0200 is how Direct3D writes pixel shader version 2.0: 0xFFFF, then major and minor in
    // a byte each. Version 1.4 is 0xFFFF0104 and compares lower. Shaders are then turned off for
    // this run without writing the registry here.
    const bool shadersPossible = g_D3DApplication->m_caps.PixelShaderVersion >= 0xFFFF0200;
    if (!shadersPossible)
        g_ShaderEnable = 0;

    int32_t drawMode = 0;
    ReadDwordSetting("DrawMode", &drawMode);
    AddLines(page, IDC_DRAW_MODE, {"高品質", "中品質", "低品質"});
    // An index outside the three lines, from an unexpected stored value, leaves the box without a
    // selection.
    SendDlgItemMessageA(page, IDC_DRAW_MODE, CB_SETCURSEL, static_cast<WPARAM>(drawMode), 0);
    FillDisplaySwitches(page, fullscreen, shadersPossible);
    FillResolutions(page, fullscreen);
    AddLines(page, IDC_FIELD_REDUCE, {"通常サイズ", "1/2に縮小", "1/4に縮小"});
    AddLines(page, IDC_CHAR_REDUCE, {"通常サイズ", "1/2に縮小"});
    SendDlgItemMessageA(page, IDC_FIELD_REDUCE, CB_SETCURSEL, static_cast<WPARAM>(g_FieldReduce), 0);
    SendDlgItemMessageA(page, IDC_CHAR_REDUCE, CB_SETCURSEL, static_cast<WPARAM>(g_CharReduce), 0);
    FillDepthFormats(page);
}

void FillNetworkSettings(HWND page)
{
    CheckDlgButton(page, IDC_CONNECT_NETWORK, g_ConnectNetwork != 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(page, IDC_AUTO_UPDATE, g_AutoUpdate != 0 ? BST_CHECKED : BST_UNCHECKED);
    // The network box is left out of this list; if it were greyed too, the network could not be
    // switched on again.
    for (int id : {IDC_AUTO_UPDATE, IDC_USER_NAME_LABEL, IDC_PASSWORD_LABEL, IDC_USER_NAME, IDC_PASSWORD,
                   IDC_CLEAR_ACCOUNT, IDC_LOGIN_TEST})
        EnableWindow(GetDlgItem(page, id), g_ConnectNetwork != 0);
    std::string user, password;
    // On an empty or damaged block the fields keep their present text, so a refill does not wipe
    // what the user has typed.
    if (DecodeAccount(g_AccountBlock, &user, &password)) {
        SetDlgItemTextA(page, IDC_USER_NAME, user.c_str());
        SetDlgItemTextA(page, IDC_PASSWORD, password.c_str());
        std::fill(password.begin(), password.end(), '\0');
    }
    // A zero wait only asks whether a login is still running. The label changes only when this
    // function is called, so it has to be called again once a login ends.
    SetDlgItemTextA(page, IDC_LOGIN_TEST, WaitForLogin(0) ? "ログインテスト" : "ログイン中です…");
}

INT_PTR LauncherSettingsDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: Initialise(page); return TRUE;
    case WM_COMMAND: Command(page, LOWORD(wParam), HIWORD(wParam)); return TRUE;
    // The login test was given this window's handle, which becomes invalid after this message, so
    // the login code has to drop it now.
    case WM_DESTROY: ForgetLoginDialog(page); return FALSE;
    default: return FALSE;
    }
}
