/*
 * Runs the settings dialog's sound page, where the music, effect and voice volumes each have a
 * slider and a number edit. Slider moves come in through Scrolled and typed numbers through
 * Command; both go to the Sync functions, which change the global settings straight away. Dragging
 * the effect or voice slider also plays a sample, held in g_VolumeSample until the thumb is let go
 * or the page is destroyed. The registry is written by Store on WM_DESTROY, so the globals are
 * ahead of the stored values while the page is open.
 */
#include "engine/files/AssetKinds.h"
#include "engine/files/DataPath.h"
#include "engine/sound/DirectSound.h"
#include "engine/system/Registry.h"
#include "platform/win32/CommonControls.h"
#include "script/story/SpeakerVoices.h"
#include "shell/DialogControls.h"
#include "core/MusicPlayer.h"
#include "core/Settings.h"
#include "shell/resources/ConfigDialogs.h"
#include "shell/settings/ConfigDialog.h"
#include "shell/settings/ControlHelp.h"
#include "shell/settings/SettingsQuestions.h"
#include "shell/settings/SettingsStoryLink.h"
#include "shell/settings/SliderEditSync.h"
#include "shell/settings/VolumeSettings.h"

namespace {

constexpr DWORD kSampleFlags = 128;

const ControlHelpText kHelp[] = {
    {IDC_MUSIC_SLIDER, "音楽の音量を設定します。"}, {IDC_MUSIC_EDIT, "音楽の音量を設定します。"},
    {IDC_SOUND_SLIDER, "効果音の音量を設定します。"}, {IDC_SOUND_EDIT, "効果音の音量を設定します。"},
    {IDC_VOICE_SLIDER, "音声の音量を設定します。"}, {IDC_VOICE_EDIT, "音声の音量を設定します。"},
    {IDC_VOICE_POWER, "音声の音量を増幅します。"}, {IDC_SOUND_RESET, ""},
};

// The sample that plays while a slider is dragged.
DSSound* g_VolumeSample = nullptr;

// The sound manager is asked first whether it still lists the sample, because the pointer alone
// doesn't tell whether the sound exists. The pointer is cleared in either case, which lets the
// next drag start a new sample.
void ReleaseSample()
{
    if (g_VolumeSample != nullptr && g_SoundManager != nullptr && g_SoundManager->HasSound(g_VolumeSample))
        g_VolumeSample->Release();
    g_VolumeSample = nullptr;
}

// On failure g_VolumeSample stays null, so the next tracking message tries again.
void PlaySample(int kind)
{
    const bool voice = kind == kSoundKindVoice;
    const std::string path = voice ? MakeDataPath(kAssetVoice, "Ka00008") : MakeDataPath(kAssetSound, "se100a");
    DSSound* sample = nullptr;
    if (FAILED(CreateWaveBuffer(path.c_str(), &sample, kSampleFlags, 0, voice ? VoiceGain() : 1.0f)))
        return;
    // The category makes ApplySoundVolume find this sample, and 100 percent makes it play at
    // exactly the setting under the slider: 9500 * 100 / 100 - 10000 gives an attenuation of -500.
    sample->m_category = kind;
    sample->m_volumePercent = 100;
    sample->Play(1);
    g_VolumeSample = sample;
}

// Music is linear, so 8500 shows as 8500 * 100 / 10000 = 85. The other two are stored as
// attenuations and need VolumePercent to become a slider position.
void ShowVolumes(HWND page)
{
    const struct {
        int slider, edit, percent;
    } volumes[] = {
        {IDC_MUSIC_SLIDER, IDC_MUSIC_EDIT, g_MusicVolume * 100 / 10000},
        {IDC_SOUND_SLIDER, IDC_SOUND_EDIT, VolumePercent(g_SoundVolume)},
        {IDC_VOICE_SLIDER, IDC_VOICE_EDIT, VolumePercent(g_VoiceVolume)},
    };
    for (const auto& volume : volumes) {
        SendDlgItemMessageA(page, volume.slider, TBM_SETPOS, TRUE, volume.percent);
        SetDlgItemInt(page, volume.edit, static_cast<UINT>(volume.percent), FALSE);
    }
}

void Initialise(HWND page)
{
    AttachPageToTab(page);
    // The voice slider can be moved only when there is a sound manager and the story link reports
    // voices.
    EnableWindow(GetDlgItem(page, IDC_VOICE_SLIDER),
                 g_SoundManager != nullptr && GetSettingsStoryLink().VoiceAvailable());
    // The ranges are set without a redraw, since ShowVolumes sets the positions afterwards and
    // redraws then.
    for (int id : {IDC_MUSIC_SLIDER, IDC_SOUND_SLIDER, IDC_VOICE_SLIDER}) {
        SendDlgItemMessageA(page, id, TBM_SETRANGE, FALSE, MAKELONG(0, 100));
        SendDlgItemMessageA(page, id, TBM_SETTICFREQ, 1000, 0);
    }
    for (int id : {IDC_MUSIC_EDIT, IDC_SOUND_EDIT, IDC_VOICE_EDIT})
        SendDlgItemMessageA(page, id, EM_LIMITTEXT, 5, 0);
    ShowVolumes(page);
    CheckDlgButton(page, IDC_VOICE_POWER, g_VoicePower != 0 ? BST_CHECKED : BST_UNCHECKED);
    SetControlHelpTexts(page, kHelp);
}

int SliderPosition(HWND page, int id) { return static_cast<int>(SendDlgItemMessageA(page, id, TBM_GETPOS, 0, 0)); }

// Reads all three sliders whichever one moved, then uses the slider's id to decide whether a
// sample is wanted. The music slider leaves early because the music itself lets the change be
// heard.
void Scrolled(HWND page, HWND slider, WORD code)
{
    SyncMusicVolume(page, SliderPosition(page, IDC_MUSIC_SLIDER));
    SyncSoundVolume(page, SliderPosition(page, IDC_SOUND_SLIDER));
    SyncVoiceVolume(page, SliderPosition(page, IDC_VOICE_SLIDER));
    const int id = GetDlgCtrlID(slider);
    if (id != IDC_SOUND_SLIDER && id != IDC_VOICE_SLIDER)
        return;
    const int kind = id == IDC_SOUND_SLIDER ? kSoundKindEffect : kSoundKindVoice;
    // TB_THUMBTRACK repeats during a drag, so the null test keeps one sample playing instead of
    // starting one per message. TB_THUMBPOSITION comes when the thumb is released and ends it.
    if (code == TB_THUMBPOSITION)
        ReleaseSample();
    else if (code == TB_THUMBTRACK && g_VolumeSample == nullptr)
        PlaySample(kind);
    // Comes after PlaySample, which sets no volume itself, so that a new sample also gets the
    // current setting.
    ApplySoundVolume(kind);
}

// Nothing changes if the question is declined. Each default is put in its global before it is
// applied, because ApplySoundVolume reads the global, and the controls are redrawn from the
// globals at the end.
void Reset(HWND page)
{
    if (!AskResetPage(page))
        return;
    g_MusicVolume = 8500;
    SetMusicVolume(g_MusicVolume);
    g_SoundVolume = 9500;
    ApplySoundVolume(kSoundKindEffect);
    g_VoiceVolume = 10000;
    ApplySoundVolume(kSoundKindVoice);
    ShowVolumes(page);
    if (IsWindowEnabled(GetDlgItem(page, IDC_VOICE_POWER))) {
        g_VoicePower = 0;
        CheckDlgButton(page, IDC_VOICE_POWER, BST_UNCHECKED);
    }
    g_MusicDevice = 1;
}

void Command(HWND page, int id, WORD code)
{
    if (code == EN_UPDATE) {
        // An empty edit or one without a number reads as 0, so clearing the field sets the volume
        // to 0.
        const int value = static_cast<int>(GetDlgItemInt(page, id, nullptr, FALSE));
        if (id == IDC_MUSIC_EDIT)
            SyncMusicVolume(page, value);
        else if (id == IDC_SOUND_EDIT)
            SyncSoundVolume(page, value);
        else if (id == IDC_VOICE_EDIT)
            SyncVoiceVolume(page, value);
        return;
    }
    if (code != BN_CLICKED)
        return;
    if (id == IDC_VOICE_POWER) {
        g_VoicePower = IsDlgButtonChecked(page, IDC_VOICE_POWER) == BST_CHECKED;
        // The call takes an attenuation, hence the subtraction: a full setting of 10000 gives 0.
        PlaySoundFile(MakeDataPath(kAssetVoice, "Ka00008"), g_VoiceVolume - 10000, nullptr, kSampleFlags, VoiceGain());
    } else if (id == IDC_SOUND_RESET) {
        Reset(page);
    }
}

void Store()
{
    // The sample must go with the page, as a page destroyed in mid-drag gets no further scroll
    // message to stop it.
    ReleaseSample();
    RegWriteDword("main", "MusicVolume", static_cast<DWORD>(g_MusicVolume));
    RegWriteDword("main", "SoundVolume", static_cast<DWORD>(g_SoundVolume));
    RegWriteDword("main", "VoiceVolume", static_cast<DWORD>(g_VoiceVolume));
    RegWriteDword("main", "MusicDevice", static_cast<DWORD>(g_MusicDevice));
    RegWriteDword("main", "VoicePower", static_cast<DWORD>(g_VoicePower));
}

} // namespace

INT_PTR SoundPageDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: Initialise(page); return TRUE;
    case WM_COMMAND: Command(page, LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_HSCROLL: Scrolled(page, reinterpret_cast<HWND>(lParam), LOWORD(wParam)); return TRUE;
    case WM_DESTROY: Store(); return TRUE;
    default: return FALSE;
    }
}
