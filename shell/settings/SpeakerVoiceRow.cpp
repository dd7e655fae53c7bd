/*
 * Reads, writes and draws one speaker's row on a voice page. ShowSpeakerVoiceRow takes the stored
 * value from the registry, and the speaker's name from the text already on the button, then puts
 * the two together as the new button text. The button therefore carries state between redraws, and
 * its " : " separator has to stay the same in the code that writes it and the code that cuts it
 * off.
 */
#include "shell/settings/SpeakerVoiceRow.h"

#include <cstdio>
#include <string>

#include "engine/system/Registry.h"
#include "platform/win32/CommonControls.h"

namespace {

constexpr const char* kVoiceKey = "voice";
constexpr DWORD kFullVolume = 100;

// The button's text up to " : "; a row that showed "？？？" takes its name
// from the page's template again.
std::string RowName(HWND page, HWND button, int buttonId)
{
    char text[256] = "";
    GetWindowTextA(button, text, sizeof text);
    std::string name = text;
    if (name == "？？？") {
        name.clear();
        if (const DialogTemplate* shape = platform::GetDialogTemplate(page))
            for (size_t i = 0; i < shape->controlCount; ++i)
                if (shape->controls[i].id == buttonId)
                    name = shape->controls[i].text;
    }
    // Without a separator find returns npos and the whole text is kept, as on the first drawing.
    return name.substr(0, name.find(" : "));
}

} // namespace

bool ReadSpeakerVoiceValue(int index, DWORD* value)
{
    DWORD read = 0;
    // A value of another size counts as absent, and whatever was read is replaced by 100.
    if (RegReadValue(kVoiceKey, g_SpeakerVoices[index].name, value, sizeof *value, &read) && read == sizeof *value)
        return true;
    *value = kFullVolume;
    return false;
}

void WriteSpeakerVoiceValue(int index, DWORD value) { RegWriteDword(kVoiceKey, g_SpeakerVoices[index].name, value); }

void ShowSpeakerVoiceRow(HWND page, int index, bool maleOn, bool femaleOn)
{
    const SpeakerVoice& speaker = g_SpeakerVoices[index];
    HWND button = GetDlgItem(page, speaker.firstId);
    HWND check = GetDlgItem(page, speaker.secondId);
    DWORD value = kFullVolume;
    // A flagged speaker with no stored value stays unnamed and locked. An unflagged one goes on
    // with the 100 that the failed read left in value.
    if (!ReadSpeakerVoiceValue(index, &value) && speaker.flag != 0) {
        SetWindowTextA(button, "？？？");
        EnableWindow(button, FALSE);
        EnableWindow(check, FALSE);
        CheckDlgButton(page, speaker.secondId, BST_CHECKED);
        return;
    }
    const bool enabled = speaker.female != 0 ? femaleOn : maleOn;
    const bool voiceOn = (value & kSpeakerOff) == 0;
    const std::string name = RowName(page, button, speaker.firstId);
    char shown[300];
    // The low 16 bits are taken as a signed number. A stored 0x10050 shows 80%, and its bit 16
    // leaves the box unchecked and the button disabled.
    std::snprintf(shown, sizeof shown, "%s : %d%%", name.c_str(), static_cast<int>(static_cast<short>(value & 0xFFFF)));
    SetDlgItemTextA(page, speaker.firstId, shown);
    EnableWindow(button, enabled && voiceOn);
    // The check box ignores the speaker's own switch, otherwise a voice turned off could not be
    // turned on again.
    EnableWindow(check, enabled);
    CheckDlgButton(page, speaker.secondId, voiceOn ? BST_CHECKED : BST_UNCHECKED);
}
