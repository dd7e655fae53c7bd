/*
 * Runs the voice pages of the settings dialog: the male and female group switches, and a row with
 * button and check box per speaker. The registry key "voice" is the shared state: a handler writes
 * the change there, passes it to the story and redraws the rows from the stored values. The
 * speaker table covers all rows, and a page works out which are its own by looking for their
 * controls. The skip switch is the exception, as it is read from its box only when the page is
 * destroyed.
 */
#include "engine/system/Registry.h"
#include "platform/win32/CommonControls.h"
#include "platform/win32/Menus.h"
#include "shell/DialogControls.h"
#include "shell/WinMain.h"
#include "core/AddonPack.h"
#include "core/Settings.h"
#include "shell/resources/ConfigDialogs.h"
#include "shell/settings/ConfigDialog.h"
#include "shell/settings/ControlHelp.h"
#include "shell/settings/SettingsQuestions.h"
#include "shell/settings/SpeakerVoiceRow.h"
#include "shell/settings/SpeakerVolumePopup.h"

namespace {

const char kVoiceKey[] = "voice";
constexpr int kFullVolume = 100;
// The speaker met online, and the one of the second add-on pack.
constexpr int kOnlineSpeakerButton = 1233;
constexpr int kAddonSpeakerButton = 1232;
constexpr int kAddonSpeakerPack = 2;

const ControlHelpText kHelp[] = {
    {IDC_VOICE_MALE, "男性陣全ての音声をON/OFFします。"},
    {IDC_VOICE_FEMALE, "女性陣全ての音声をON/OFFします。"},
    {IDC_VOICE_SKIP, "シナリオパートでページを切り替えるときに再生中の音声をストップします。"},
};

// The group switches, 1 when absent.
int32_t ReadSwitch(const char* name)
{
    // A missing value and one of the wrong size both count as on, since only a full four-byte read
    // is accepted.
    int32_t value = 1;
    DWORD read = 0;
    RegReadValue(kVoiceKey, name, &value, sizeof value, &read);
    return read == sizeof value ? value : 1;
}

bool Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }

// The speakers whose rows are on this page, by table index.
template <typename Visit> void ForEachRow(HWND page, Visit visit)
{
    // A speaker whose button isn't on this page is passed over, which lets the same code serve
    // several pages.
    for (int i = 0; i < kSpeakerCount; ++i)
        if (GetDlgItem(page, g_SpeakerVoices[i].firstId) != nullptr)
            visit(i);
}

void ShowRow(HWND page, int index)
{
    ShowSpeakerVoiceRow(page, index, Checked(page, IDC_VOICE_MALE), Checked(page, IDC_VOICE_FEMALE));
}

void HideRow(HWND page, int buttonId)
{
    for (int i = 0; i < kSpeakerCount; ++i)
        if (g_SpeakerVoices[i].firstId == buttonId) {
            ShowWindow(GetDlgItem(page, g_SpeakerVoices[i].firstId), SW_HIDE);
            ShowWindow(GetDlgItem(page, g_SpeakerVoices[i].secondId), SW_HIDE);
        }
}

void Initialise(HWND page)
{
    AttachPageToTab(page);
    CheckDlgButton(page, IDC_VOICE_SKIP, g_VoiceSkip != 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(page, IDC_VOICE_MALE, ReadSwitch("male") != 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(page, IDC_VOICE_FEMALE, ReadSwitch("female") != 0 ? BST_CHECKED : BST_UNCHECKED);
    SetControlHelpTexts(page, kHelp);
    // The group boxes must be set before this, because ShowRow reads them to decide which rows can
    // be used.
    ForEachRow(page, [page](int i) {
        ShowRow(page, i);
        SetControlHelp(GetDlgItem(page, g_SpeakerVoices[i].firstId), "音声の音量を設定します。");
        SetControlHelp(GetDlgItem(page, g_SpeakerVoices[i].secondId), "音声をON/OFFします。");
    });
    // Hiding comes after the rows are drawn. The online speaker needs both the network setting and
    // an account.
    if (g_ConnectNetwork == 0 || g_AccountBlock.empty())
        HideRow(page, kOnlineSpeakerButton);
    if (!HasAddonPack(kAddonSpeakerPack))
        HideRow(page, kAddonSpeakerButton);
}

// A group switch changed: the story's speakers follow the stored switches.
void SwitchClicked(HWND page)
{
    // Both switches must be in the registry before LoadVoiceSettings, which takes them from there.
    RegWriteDword(kVoiceKey, "male", Checked(page, IDC_VOICE_MALE));
    RegWriteDword(kVoiceKey, "female", Checked(page, IDC_VOICE_FEMALE));
    LoadVoiceSettings();
    ForEachRow(page, [page](int i) { ShowRow(page, i); });
}

// Stores the speaker's volume and switch, keeping the other bits of its value,
// and hands them to the story at once.
void StoreSpeakerVoice(int index, int volume, bool on)
{
    DWORD value = kFullVolume;
    ReadSpeakerVoiceValue(index, &value);
    // Clears the volume and the off bit, then puts in the new ones. A stored 0x10050 with volume
    // 30 and the voice on becomes 0x1E. The volume is added without a mask, so it must fit the
    // volume bits or it would disturb the others.
    value = (value & ~static_cast<DWORD>(kSpeakerVolumeMask | kSpeakerOff)) | static_cast<DWORD>(volume) |
            (on ? 0 : static_cast<DWORD>(kSpeakerOff));
    WriteSpeakerVoiceValue(index, value);
    SetSpeakerVoice(g_SpeakerVoices[index].firstId, volume, on);
}

// Signed 16 bits, the same reading the row uses for its percentage.
int StoredVolume(DWORD value) { return static_cast<short>(value & kSpeakerVolumeMask); }

// Only the switch changes; the volume is read back and stored again as it was. For a speaker with
// no value yet that is 100, and the click creates the value.
void RowChecked(HWND page, int index)
{
    DWORD value = kFullVolume;
    ReadSpeakerVoiceValue(index, &value);
    StoreSpeakerVoice(index, StoredVolume(value), Checked(page, g_SpeakerVoices[index].secondId));
    ShowRow(page, index);
}

void RowButtonClicked(HWND page, int index)
{
    DWORD value = kFullVolume;
    ReadSpeakerVoiceValue(index, &value);
    // The context can live on the stack because DialogBoxParamA returns only after the pop-up has
    // ended.
    SpeakerVolumeContext context{page,
                                 GetDlgItem(page, g_SpeakerVoices[index].firstId),
                                 index,
                                 g_SpeakerVoices[index].firstId,
                                 static_cast<uint8_t>((value & kSpeakerOff) == 0 ? 1 : 0),
                                 StoredVolume(value)};
    // Just 1 means OK. Cancel gives 0 and a dialog that could not be created gives -1, and in both
    // cases nothing is stored.
    if (DialogBoxParamA(g_Instance, MAKEINTRESOURCEA(IDD_SPEAKER_VOLUME), page, SpeakerVolumeDlgProc,
                        reinterpret_cast<LPARAM>(&context)) != 1)
        return;
    StoreSpeakerVoice(index, context.volume, context.voiceOn != 0);
    ShowRow(page, index);
}

void Reset(HWND page)
{
    if (!AskResetPage(page))
        return;
    g_VoiceSkip = 0;
    // CheckDlgButton sends no click, so SwitchClicked doesn't run and the switches have to be
    // stored here.
    CheckDlgButton(page, IDC_VOICE_SKIP, BST_UNCHECKED);
    CheckDlgButton(page, IDC_VOICE_MALE, BST_CHECKED);
    CheckDlgButton(page, IDC_VOICE_FEMALE, BST_CHECKED);
    RegWriteDword(kVoiceKey, "male", 1);
    RegWriteDword(kVoiceKey, "female", 1);
    LoadVoiceSettings();
    // Goes through the whole table, so speakers on the other voice pages are reset as well.
    for (int i = 0; i < kSpeakerCount; ++i) {
        // A speaker not heard yet stays unknown ("？？？").
        DWORD value = 0;
        // The read serves only as a test for a stored value. Writing one for an unheard speaker
        // would reveal the name, so that speaker's volume goes to the story alone.
        if (ReadSpeakerVoiceValue(i, &value))
            StoreSpeakerVoice(i, kFullVolume, true);
        else
            SetSpeakerVoice(g_SpeakerVoices[i].firstId, kFullVolume, true);
    }
    ForEachRow(page, [page](int i) { ShowRow(page, i); });
}

void Command(HWND page, int id)
{
    if (id == IDC_VOICE_MALE || id == IDC_VOICE_FEMALE) {
        SwitchClicked(page);
        return;
    }
    if (id == IDC_VOICE_RESET) {
        Reset(page);
        return;
    }
    // Both ids of a speaker lead to its table index; an id that belongs to no speaker, such as the
    // skip box, does nothing here.
    for (int i = 0; i < kSpeakerCount; ++i) {
        if (g_SpeakerVoices[i].secondId == id)
            RowChecked(page, i);
        else if (g_SpeakerVoices[i].firstId == id)
            RowButtonClicked(page, i);
    }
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
