#include "shell/settings/SpeakerVoiceRow.h"

#include <cstdio>

#include "engine/system/Registry.h"
#include "platform/win32/CommonControls.h"
#include "shell/settings/SettingsStoryLink.h"

namespace {

bool ReadValue(const std::string& speakerName, DWORD* value)
{
    DWORD read = 0;
    return RegReadValue("voice", speakerName.c_str(), value, sizeof *value, &read) && read == sizeof *value;
}

} // namespace

DWORD ReadSpeakerVoiceValue(const std::string& speakerName)
{
    DWORD value = 100;
    return ReadValue(speakerName, &value) ? value : 100;
}

void ShowSpeakerVoiceRow(HWND page, int index, bool maleOn, bool femaleOn)
{
    const SpeakerEntry speaker = GetSettingsStoryLink().Speaker(index);
    HWND button = GetDlgItem(page, speaker.buttonId);
    HWND check = GetDlgItem(page, speaker.checkId);
    DWORD value = 100;
    if (!ReadValue(speaker.name, &value) && speaker.needsStoredValue) {
        SetWindowTextA(button, "？？？");
        EnableWindow(button, FALSE);
        EnableWindow(check, FALSE);
        CheckDlgButton(page, speaker.checkId, BST_CHECKED);
        return;
    }
    const bool enabled = speaker.male ? maleOn : femaleOn;
    const bool voiceOn = (value & kSpeakerVoiceOff) == 0;
    char text[256] = "";
    GetWindowTextA(button, text, sizeof text);
    std::string name = text;
    name = name.substr(0, name.find(" : "));
    if (name.empty() || name == "？？？")
        name = speaker.name;
    char shown[300];
    std::snprintf(shown, sizeof shown, "%s : %d%%", name.c_str(), static_cast<int>(static_cast<short>(value & 0xFFFF)));
    SetDlgItemTextA(page, speaker.buttonId, shown);
    EnableWindow(button, enabled && voiceOn);
    EnableWindow(check, enabled);
    CheckDlgButton(page, speaker.checkId, voiceOn ? BST_CHECKED : BST_UNCHECKED);
}
