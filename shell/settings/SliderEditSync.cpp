/*
 * Keeps a slider, its number field and the setting behind them in step, whichever of them the
 * player changed. SyncSliderEdit does the common work and returns true only when it changed the
 * stored value; the colour and music functions apply their side effects only then. This also ends
 * the echo when setting a field makes the page call in again.
 */
#include "shell/settings/SliderEditSync.h"

#include <cmath>

#include "engine/sound/DSMovie9.h"
#include "platform/win32/CommonControls.h"
#include "core/MusicPlayer.h"
#include "core/Settings.h"
#include "shell/settings/SettingsStoryLink.h"
#include "shell/settings/VolumeSettings.h"

namespace {

struct ColorPartControls {
    int slider;
    int edit;
    int limit;
    int32_t HsvColor::*component;
};

ColorPartControls ControlsOf(WndColorPart part)
{
    switch (part) {
    case WndColorPart::Hue: return {IDC_HUE_SLIDER, IDC_HUE_EDIT, 359, &HsvColor::hue};
    case WndColorPart::Saturation: return {IDC_SATURATION_SLIDER, IDC_SATURATION_EDIT, 255, &HsvColor::saturation};
    case WndColorPart::Value: return {IDC_VALUE_SLIDER, IDC_VALUE_EDIT, 255, &HsvColor::value};
    case WndColorPart::Opacity: break;
    }
    return {IDC_OPACITY_SLIDER, IDC_OPACITY_EDIT, 255, &HsvColor::opacity};
}

} // namespace

// Setting the field can raise EN_UPDATE, and the page then calls in again with the same value.
// That inner call stores it, and the outer one finds nothing left to change and returns false.
bool SyncSliderEdit(int value, int sliderId, int limit, HWND page, int editId, int32_t* target,
                    VolumeConversion conversion)
{
    if (value < 1)
        value = 0;
    if (value > limit)
        value = limit;
    if (SendDlgItemMessageA(page, sliderId, TBM_GETPOS, 0, 0) != value)
        SendDlgItemMessageA(page, sliderId, TBM_SETPOS, TRUE, value);

    BOOL isNumber = FALSE;
    const int shown = static_cast<int>(GetDlgItemInt(page, editId, &isNumber, FALSE));
    // An empty field is left alone at 0 so that it can be cleared while typing. A hue of 999 is
    // rewritten as 359.
    const bool rewrite = !isNumber ? value != 0 : shown != value;
    if (rewrite)
        SetDlgItemInt(page, editId, static_cast<UINT>(value), FALSE);
    // A zero is selected whole, so the next digit typed replaces it.
    if (value == 0 || rewrite) {
        DWORD caret = 0;
        SendDlgItemMessageA(page, editId, EM_GETSEL, reinterpret_cast<WPARAM>(&caret), 0);
        SendDlgItemMessageA(page, editId, EM_SETSEL, 0, -1);
        if (value != 0)
            SendDlgItemMessageA(page, editId, EM_SETSEL, caret, static_cast<LPARAM>(caret));
    }

    // The comparison uses converted values: two positions that convert to the same one count as no
    // change.
    const int stored = conversion != nullptr ? conversion(value) : value;
    if (stored == *target)
        return false;
    *target = stored;
    return true;
}

bool SyncWndColorPart(WndColorPart part, HWND page, HsvColor* edited, int value)
{
    const ColorPartControls controls = ControlsOf(part);
    if (!SyncSliderEdit(value, controls.slider, controls.limit, page, controls.edit, &(edited->*controls.component),
                        nullptr))
        return false;
    // The whole colour is published, not just this part, so the caller's copy must be complete.
    g_WndColorHSV = *edited;
    g_WndColor = HsvToRgb(*edited);
    GetSettingsStoryLink().UpdateMessageWindowColor();
    return true;
}

bool SyncMusicVolume(HWND page, int value)
{
    if (!SyncSliderEdit(value, IDC_MUSIC_SLIDER, 100, page, IDC_MUSIC_EDIT, &g_MusicVolume, PercentToMusicVolume))
        return false;
    SetMusicVolume(g_MusicVolume);
    // The root is cut to a whole number first: a stored 2500 gives (50 - 100) * 100 = -5000, and
    // 10000 gives 0.
    DSMovie9::SetVolume((static_cast<long>(std::sqrt(static_cast<double>(g_MusicVolume))) - 100) * 100);
    return true;
}

bool SyncSoundVolume(HWND page, int value)
{
    return SyncSliderEdit(value, IDC_SOUND_SLIDER, 100, page, IDC_SOUND_EDIT, &g_SoundVolume, PercentToVolume);
}

bool SyncVoiceVolume(HWND page, int value)
{
    return SyncSliderEdit(value, IDC_VOICE_SLIDER, 100, page, IDC_VOICE_EDIT, &g_VoiceVolume, PercentToVolume);
}
