/*
 * Lets the user set one speaker's volume in a modal pop-up opened at the mouse pointer. The
 * caller's context arrives with WM_INITDIALOG and is kept in g_context, and slider and edit both
 * write their percentage into it as they change. While the thumb is dragged a voice sample plays,
 * held in g_sample. The volume is changed in the context even if the user cancels, so the caller
 * must look at the dialog's result before using it.
 */
#include "shell/settings/SpeakerVolumePopup.h"

#include <cstdio>
#include <string>

#include "engine/files/AssetKinds.h"
#include "engine/files/DataPath.h"
#include "engine/sound/DSSound.h"
#include "engine/sound/DirectSound.h"
#include "engine/sound/SoundAttenuation.h"
#include "platform/win32/CommonControls.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Pointer.h"
#include "platform/win32/SystemParameters.h"
#include "script/story/SpeakerVoices.h"
#include "core/Settings.h"
#include "shell/settings/ControlHelp.h"
#include "shell/settings/SliderEditSync.h"

namespace {

constexpr int kFullVolume = 100;
constexpr DWORD kSampleFlags = 128;
const char kDefaultSample[] = "Ka00008";

// The pop-up is modal: one at a time.
SpeakerVolumeContext* g_context = nullptr;
DSSound* g_sample = nullptr;

// The manager is asked before the release because it may no longer hold the sound.
void ReleaseSample()
{
    if (g_sample != nullptr && g_SoundManager != nullptr && g_SoundManager->HasSound(g_sample))
        g_sample->Release();
    g_sample = nullptr;
}

// The speaker's last voice heard, else the default sample, looping at the
// voice setting scaled by the slider.
void PlaySample(int position)
{
    char voice[MAX_PATH] = "";
    if (!GetSpeakerSampleVoice(g_context->index, voice, sizeof voice) || voice[0] == '\0')
        std::snprintf(voice, sizeof voice, "%s", kDefaultSample);
    const std::string path = MakeDataPath(kAssetVoice, voice);
    DSSound* sample = nullptr;
    if (FAILED(CreateWaveBuffer(path.c_str(), &sample, kSampleFlags, 0, VoiceGain())))
        return;
    // The setting is an attenuation plus 10000, so a full setting gives 0 here. A slider below 100
    // scales the linear volume and not the attenuation: at 50 the linear volume is halved, then
    // converted back. At 100 the attenuation is used as it is, with no conversion there and back.
    LONG attenuation = g_VoiceVolume - 10000;
    if (position < kFullVolume)
        attenuation = VolumeToAttenuation(AttenuationToVolume(attenuation) * position / 100);
    sample->SetVolume(attenuation);
    sample->Play(1);
    g_sample = sample;
}

// Centred on the mouse pointer, raised by a small caption.
void PlaceAtPointer(HWND popup)
{
    POINT pointer{};
    RECT frame{};
    if (!GetCursorPos(&pointer) || !GetWindowRect(popup, &frame))
        return;
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    // With a 200 by 100 pop-up, a small caption of 20 and the pointer at 500, 400, the corner goes
    // to 400, 330. SWP_NOSIZE makes the two zeros after it ignored.
    SetWindowPos(popup, nullptr, pointer.x - width / 2, pointer.y - height / 2 - GetSystemMetrics(SM_CYSMCAPTION),
                 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void Initialise(HWND popup, SpeakerVolumeContext* context)
{
    // Has to come first: filling the edit below can send EN_UPDATE at once, and its handler writes
    // through g_context.
    g_context = context;
    SendDlgItemMessageA(popup, IDC_VOICE_SLIDER, TBM_SETRANGE, FALSE, MAKELONG(0, kFullVolume));
    SendDlgItemMessageA(popup, IDC_VOICE_SLIDER, TBM_SETTICFREQ, 10, 0);
    SendDlgItemMessageA(popup, IDC_VOICE_SLIDER, TBM_SETPOS, TRUE, context->volume);
    SendDlgItemMessageA(popup, IDC_VOICE_EDIT, EM_LIMITTEXT, 3, 0);
    SetDlgItemInt(popup, IDC_VOICE_EDIT, static_cast<UINT>(context->volume), FALSE);
    char text[256] = "";
    GetWindowTextA(context->button, text, sizeof text);
    const std::string caption = text;
    // The row button reads like "name : 80%", and the part before the separator becomes the title.
    SetWindowTextA(popup, caption.substr(0, caption.find(" : ")).c_str());
    PlaceAtPointer(popup);
    SetControlHelp(GetDlgItem(popup, IDC_VOICE_EDIT), "音声の音量を設定します。");
}

void Scrolled(HWND popup, WORD code)
{
    const int position = static_cast<int>(SendDlgItemMessageA(popup, IDC_VOICE_SLIDER, TBM_GETPOS, 0, 0));
    // No conversion is passed, since the context holds a percentage just as the slider and the
    // edit do.
    SyncSliderEdit(position, IDC_VOICE_SLIDER, kFullVolume, popup, IDC_VOICE_EDIT, &g_context->volume, nullptr);
    // Tracking messages repeat during a drag, so a sample is started only when none is held.
    if (code == TB_THUMBTRACK && g_sample == nullptr)
        PlaySample(position);
    else if (code == TB_THUMBPOSITION)
        ReleaseSample();
}

} // namespace

// The context must outlive the dialog, which keeps just a pointer to it. Closing the window
// arrives as IDCANCEL and so ends with 0.
INT_PTR SpeakerVolumeDlgProc(HWND popup, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: Initialise(popup, reinterpret_cast<SpeakerVolumeContext*>(lParam)); return TRUE;
    case WM_HSCROLL: Scrolled(popup, LOWORD(wParam)); return TRUE;
    case WM_COMMAND:
        if (HIWORD(wParam) == EN_UPDATE && LOWORD(wParam) == IDC_VOICE_EDIT)
            SyncSliderEdit(static_cast<int>(GetDlgItemInt(popup, IDC_VOICE_EDIT, nullptr, FALSE)), IDC_VOICE_SLIDER,
                           kFullVolume, popup, IDC_VOICE_EDIT, &g_context->volume, nullptr);
        else if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
            EndDialog(popup, LOWORD(wParam) == IDOK ? 1 : 0);
        return TRUE;
    case WM_DESTROY:
        // Stops a sample still looping if the pop-up goes away during a drag.
        ReleaseSample();
        g_context = nullptr;
        return TRUE;
    default: return FALSE;
    }
}
