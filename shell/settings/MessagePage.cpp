/*
 * Runs the settings page for message display: skip and ruby switches, auto-mode speed and the
 * message window's colour. Colour and speed changes reach the shared settings as the player makes
 * them, the colour by way of SyncWndColorPart, which also has the story update its window. The
 * check boxes are read only in Store, when the page is destroyed, and Store is also where the
 * registry is written. Initialise must come first, since it loads the edited colour and sets the
 * slider ranges.
 */
#include "engine/system/Registry.h"
#include "platform/win32/CommonControls.h"
#include "shell/DialogControls.h"
#include "core/Settings.h"
#include "shell/resources/ConfigDialogs.h"
#include "shell/settings/ConfigDialog.h"
#include "shell/settings/ControlHelp.h"
#include "shell/settings/SettingsQuestions.h"
#include "shell/settings/SettingsStoryLink.h"
#include "shell/settings/SliderEditSync.h"

namespace {

// One level of the auto-mode slider; its index in the table is the slider position. Choosing a
// level sets unit and interval together.
struct AutoSpeed {
    const char* label;
    int32_t unit;
    int32_t interval;
};
// Must stay ordered from the largest unit to the smallest, because AutoSpeedPosition takes the
// first row that is not above the stored unit.
const AutoSpeed kAutoSpeeds[] = {
    {"速度（鈍速）", 200, 2000}, {"速度（低速）", 150, 1500}, {"速度（普通）", 100, 1000},
    {"速度（高速）", 50, 700},   {"速度（超速）", 10, 300},
};
constexpr int kAutoSpeedCount = sizeof kAutoSpeeds / sizeof kAutoSpeeds[0];

const ControlHelpText kHelp[] = {
    {IDC_SKIP_UNSEEN, "スキップモードの時、未読部分も飛ばします。\r\nCtrlキーは未読部分も強制的に飛ばします。"},
    {IDC_SKIP_LOW_CANCEL, "スキップモードをできるだけ解除しないようにします。"},
    {IDC_USE_RUBY, "難しい漢字にルビを振ります。\r\n次ページの表示から有効になります。"},
    {IDC_AUTO_SPEED, "オートモード中の、読み進める速さを指定します。"},
    {IDC_AUTO_NO_VOICE_SKIP, "オートモードの時、音声のない部分を飛ばします。"},
    {IDC_HUE_SLIDER, "メッセージ背景色の色を調整します。"},
    {IDC_HUE_EDIT, "メッセージ背景色の色を調整します。"},
    {IDC_SATURATION_SLIDER, "メッセージ背景色の鮮やかさを調整します。"},
    {IDC_SATURATION_EDIT, "メッセージ背景色の鮮やかさを調整します。"},
    {IDC_VALUE_SLIDER, "メッセージ背景色の明るさを調整します。"},
    {IDC_VALUE_EDIT, "メッセージ背景色の明るさを調整します。"},
    {IDC_OPACITY_SLIDER, "メッセージ背景色の透明度を調整します。"},
    {IDC_OPACITY_EDIT, "メッセージ背景色の透明度を調整します。"},
    {IDC_MESSAGE_RESET, ""},
};

// The limit sets the slider's range here, while ControlsOf in SliderEditSync.cpp clamps with its
// own copy, so the two tables must agree.
struct ColorPart {
    WndColorPart part;
    int slider;
    int edit;
    int limit;
    int32_t HsvColor::*component;
};
const ColorPart kColorParts[] = {
    {WndColorPart::Hue, IDC_HUE_SLIDER, IDC_HUE_EDIT, 359, &HsvColor::hue},
    {WndColorPart::Saturation, IDC_SATURATION_SLIDER, IDC_SATURATION_EDIT, 255, &HsvColor::saturation},
    {WndColorPart::Value, IDC_VALUE_SLIDER, IDC_VALUE_EDIT, 255, &HsvColor::value},
    {WndColorPart::Opacity, IDC_OPACITY_SLIDER, IDC_OPACITY_EDIT, 255, &HsvColor::opacity},
};

// The colour being edited; the message window shows every change at once.
HsvColor g_WndColorHSVEdit{};

// A unit faster than every level is the fastest level, not the middle one.
int AutoSpeedPosition(int32_t unit)
{
    // A unit between two levels counts as the faster one: the reset value 60 passes 200, 150 and
    // 100 and stops at 50, position 3.
    for (int i = 0; i < kAutoSpeedCount; ++i)
        if (kAutoSpeeds[i].unit <= unit)
            return i;
    return kAutoSpeedCount - 1;
}

void ShowAutoSpeed(HWND page, int position)
{
    SendDlgItemMessageA(page, IDC_AUTO_SPEED, TBM_SETPOS, TRUE, position);
    SetDlgItemTextA(page, IDC_AUTO_SPEED_LABEL, kAutoSpeeds[position].label);
}

// Setting an edit's text can raise EN_UPDATE and lead back into SyncColorPart. The edited colour
// already holds that value, so nothing is stored or applied again.
void ShowColor(HWND page)
{
    for (const ColorPart& part : kColorParts) {
        SendDlgItemMessageA(page, part.slider, TBM_SETPOS, TRUE, g_WndColorHSVEdit.*part.component);
        SetDlgItemInt(page, part.edit, static_cast<UINT>(g_WndColorHSVEdit.*part.component), FALSE);
    }
}

void Check(HWND page, int id, int32_t on) { CheckDlgButton(page, id, on != 0 ? BST_CHECKED : BST_UNCHECKED); }

void Initialise(HWND page)
{
    AttachPageToTab(page);
    g_WndColorHSVEdit = g_WndColorHSV;
    // Ranges come before ShowColor because a trackbar clamps a position to its current range; a
    // hue of 300 would not fit the default 0 to 100.
    for (const ColorPart& part : kColorParts) {
        SendDlgItemMessageA(page, part.slider, TBM_SETRANGE, FALSE, MAKELONG(0, static_cast<WORD>(part.limit)));
        SendDlgItemMessageA(page, part.edit, EM_LIMITTEXT, 3, 0);
    }
    ShowColor(page);
    Check(page, IDC_SKIP_UNSEEN, g_MsgSkipUnseen);
    Check(page, IDC_SKIP_LOW_CANCEL, g_MsgSkipLowCancel);
    Check(page, IDC_USE_RUBY, g_MsgUseRuby);
    Check(page, IDC_AUTO_NO_VOICE_SKIP, g_MsgAutoNoVoiceToSkip);
    SendDlgItemMessageA(page, IDC_AUTO_SPEED, TBM_SETTICFREQ, 1, 0);
    SendDlgItemMessageA(page, IDC_AUTO_SPEED, TBM_SETRANGE, FALSE, MAKELONG(0, kAutoSpeedCount - 1));
    ShowAutoSpeed(page, AutoSpeedPosition(g_MsgAutoUnit));
    SetControlHelpTexts(page, kHelp);
}

void SyncColorPart(HWND page, const ColorPart& part, int value)
{
    SyncWndColorPart(part.part, page, &g_WndColorHSVEdit, value);
}

void Scrolled(HWND page, HWND slider)
{
    if (GetDlgCtrlID(slider) == IDC_AUTO_SPEED) {
        const int position = static_cast<int>(SendMessageA(slider, TBM_GETPOS, 0, 0));
        // The position indexes the table, so anything outside 0 to 4 is dropped.
        if (position < 0 || position >= kAutoSpeedCount)
            return;
        g_MsgAutoUnit = kAutoSpeeds[position].unit;
        g_MsgAutoInterval = kAutoSpeeds[position].interval;
        SetDlgItemTextA(page, IDC_AUTO_SPEED_LABEL, kAutoSpeeds[position].label);
        return;
    }
    // Any other slider syncs all four colour parts; those that did not move compare equal and have
    // no effect.
    for (const ColorPart& part : kColorParts)
        SyncColorPart(page, part, static_cast<int>(SendDlgItemMessageA(page, part.slider, TBM_GETPOS, 0, 0)));
}

void Reset(HWND page)
{
    if (!AskResetPage(page))
        return;
    g_WndColor = 0x80000000;
    // Both copies change together. SyncWndColorPart stores the whole edited colour, so a stale
    // copy would bring the old parts back at the next slider move.
    g_WndColorHSV = g_WndColorHSVEdit = RgbToHsv(g_WndColor);
    ShowColor(page);
    GetSettingsStoryLink().UpdateMessageWindowColor();
    g_MsgUseRuby = 1;
    g_MsgSkipUnseen = 0;
    g_MsgSkipLowCancel = 0;
    g_MsgAutoUnit = 60;
    g_MsgAutoInterval = 1000;
    g_MsgAutoNoVoiceToSkip = 0;
    // Store reads the boxes, not the variables, so the boxes must show the defaults too or the old
    // ticks would be saved on closing.
    Check(page, IDC_USE_RUBY, 1);
    Check(page, IDC_SKIP_UNSEEN, 0);
    Check(page, IDC_SKIP_LOW_CANCEL, 0);
    Check(page, IDC_AUTO_NO_VOICE_SKIP, 0);
    ShowAutoSpeed(page, AutoSpeedPosition(g_MsgAutoUnit));
}

void Store(HWND page)
{
    // The boxes can still be read here, as WM_DESTROY reaches a dialog before its child windows
    // are destroyed.
    g_MsgSkipUnseen = IsDlgButtonChecked(page, IDC_SKIP_UNSEEN) == BST_CHECKED;
    g_MsgSkipLowCancel = IsDlgButtonChecked(page, IDC_SKIP_LOW_CANCEL) == BST_CHECKED;
    g_MsgUseRuby = IsDlgButtonChecked(page, IDC_USE_RUBY) == BST_CHECKED;
    g_MsgAutoNoVoiceToSkip = IsDlgButtonChecked(page, IDC_AUTO_NO_VOICE_SKIP) == BST_CHECKED;
    const struct {
        const char* name;
        DWORD value;
    } values[] = {
        {"MsgSkipUnseen", static_cast<DWORD>(g_MsgSkipUnseen)},
        {"MsgSkipLowCancel", static_cast<DWORD>(g_MsgSkipLowCancel)},
        {"MsgUseRuby", static_cast<DWORD>(g_MsgUseRuby)},
        {"MsgAutoInterval", static_cast<DWORD>(g_MsgAutoInterval)},
        {"MsgAutoUnit", static_cast<DWORD>(g_MsgAutoUnit)},
        {"MsgAutoNoVoiceToSkip", static_cast<DWORD>(g_MsgAutoNoVoiceToSkip)},
        {"WndColor", g_WndColor},
    };
    for (const auto& value : values)
        RegWriteDword("main", value.name, value.value);
    // Stored as raw bytes, so the size and field order of HsvColor are part of the saved format.
    RegWriteValue("main", "WndColorHSV", REG_BINARY, &g_WndColorHSV, sizeof g_WndColorHSV);
}

} // namespace

INT_PTR MessagePageDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: Initialise(page); return TRUE;
    case WM_COMMAND:
        // An empty field reads as 0, and SyncSliderEdit leaves it empty, so the player can delete
        // the digits and type new ones.
        if (HIWORD(wParam) == EN_UPDATE) {
            for (const ColorPart& part : kColorParts)
                if (part.edit == LOWORD(wParam))
                    SyncColorPart(page, part, static_cast<int>(GetDlgItemInt(page, part.edit, nullptr, FALSE)));
        } else if (LOWORD(wParam) == IDC_MESSAGE_RESET && HIWORD(wParam) == BN_CLICKED) {
            Reset(page);
        }
        return TRUE;
    case WM_HSCROLL: Scrolled(page, reinterpret_cast<HWND>(lParam)); return TRUE;
    case WM_DESTROY: Store(page); return TRUE;
    default: return FALSE;
    }
}
