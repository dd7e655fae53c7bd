#include <string>

#include "engine/system/Registry.h"
#include "platform/win32/CommonControls.h"
#include "shell/DialogControls.h"
#include "shell/core/Settings.h"
#include "shell/resources/ConfigDialogs.h"
#include "shell/settings/ConfigDialog.h"
#include "shell/settings/ControlHelp.h"
#include "shell/settings/SettingsQuestions.h"
#include "shell/settings/SettingsStoryLink.h"
#include "shell/settings/SpeakerVoiceRow.h"

namespace {

const char kVoiceKey[] = "voice";

const ControlHelpText kHelp[] = {
    {IDC_VOICE_MALE, "男性陣全ての音声をON/OFFします。"},
    {IDC_VOICE_FEMALE, "女性陣全ての音声をON/OFFします。"},
    {IDC_VOICE_SKIP, "シナリオパートでページを切り替えるときに再生中の音声をストップします。"},
};

// The group switches, 1 when absent.
int32_t ReadSwitch(const char* name)
{
    int32_t value = 1;
    DWORD read = 0;
    RegReadValue(kVoiceKey, name, &value, sizeof value, &read);
    return read == sizeof value ? value : 1;
}

bool Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }

// Every speaker row of this page, redrawn from its stored value.
void ShowRows(HWND page)
{
    SettingsStoryLink& link = GetSettingsStoryLink();
    for (int i = 0; i < link.SpeakerCount(); ++i)
        if (GetDlgItem(page, link.Speaker(i).checkId) != nullptr)
            ShowSpeakerVoiceRow(page, i, Checked(page, IDC_VOICE_MALE), Checked(page, IDC_VOICE_FEMALE));
}

void Initialise(HWND page)
{
    AttachPageToTab(page);
    CheckDlgButton(page, IDC_VOICE_SKIP, g_VoiceSkip != 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(page, IDC_VOICE_MALE, ReadSwitch("male") != 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(page, IDC_VOICE_FEMALE, ReadSwitch("female") != 0 ? BST_CHECKED : BST_UNCHECKED);
    ShowRows(page);
    SetControlHelpTexts(page, kHelp);
    SettingsStoryLink& link = GetSettingsStoryLink();
    for (int i = 0; i < link.SpeakerCount(); ++i) {
        const SpeakerEntry speaker = link.Speaker(i);
        SetControlHelp(GetDlgItem(page, speaker.buttonId), "音声の音量を設定します。");
        SetControlHelp(GetDlgItem(page, speaker.checkId), "音声をON/OFFします。");
    }
}

void WriteSwitches(HWND page)
{
    RegWriteDword(kVoiceKey, "male", Checked(page, IDC_VOICE_MALE));
    RegWriteDword(kVoiceKey, "female", Checked(page, IDC_VOICE_FEMALE));
}

void RowChecked(HWND page, int index)
{
    const SpeakerEntry speaker = GetSettingsStoryLink().Speaker(index);
    DWORD value = ReadSpeakerVoiceValue(speaker.name);
    if (Checked(page, speaker.checkId))
        value &= ~kSpeakerVoiceOff;
    else
        value |= kSpeakerVoiceOff;
    RegWriteDword(kVoiceKey, speaker.name.c_str(), value);
    ShowSpeakerVoiceRow(page, index, Checked(page, IDC_VOICE_MALE), Checked(page, IDC_VOICE_FEMALE));
}

void Reset(HWND page)
{
    if (!AskResetPage(page))
        return;
    g_VoiceSkip = 0;
    CheckDlgButton(page, IDC_VOICE_SKIP, BST_UNCHECKED);
    CheckDlgButton(page, IDC_VOICE_MALE, BST_CHECKED);
    CheckDlgButton(page, IDC_VOICE_FEMALE, BST_CHECKED);
    WriteSwitches(page);
    SettingsStoryLink& link = GetSettingsStoryLink();
    for (int i = 0; i < link.SpeakerCount(); ++i)
        link.SetSpeakerVoice(i, 100, true);
    ShowRows(page);
}

void Command(HWND page, int id)
{
    if (id == IDC_VOICE_MALE || id == IDC_VOICE_FEMALE) {
        WriteSwitches(page);
        ShowRows(page);
        return;
    }
    if (id == IDC_VOICE_RESET) {
        Reset(page);
        return;
    }
    SettingsStoryLink& link = GetSettingsStoryLink();
    for (int i = 0; i < link.SpeakerCount(); ++i)
        if (link.Speaker(i).checkId == id)
            RowChecked(page, i);
}

} // namespace

INT_PTR VoicePageDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: Initialise(page); return TRUE;
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED)
            Command(page, LOWORD(wParam));
        return TRUE;
    case WM_DESTROY:
        // Only the first voice page has the switch.
        if (GetDlgItem(page, IDC_VOICE_SKIP) != nullptr) {
            g_VoiceSkip = Checked(page, IDC_VOICE_SKIP);
            RegWriteDword("main", "VoiceSkip", static_cast<DWORD>(g_VoiceSkip));
        }
        return TRUE;
    default: return FALSE;
    }
}
