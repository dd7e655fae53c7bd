/*
 * Passes the scripts' media commands on to the music player, the sound manager and the movie
 * player, scaling volumes by the player's settings. A looping effect enters g_LoopingSounds when
 * it starts and leaves it when _stopsound releases it, while a play-once effect deletes itself. A
 * movie is opened, given its event handler and then started; the end event or _stopmovie closes
 * it.
 */
#include "script/StoryMedia.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/sound/DSMovie9.h"
#include "engine/files/DataPath.h"
#include "engine/sound/DirectSound.h"
#include "engine/sound/SoundAttenuation.h"
#include "script/VariableStore.h"
#include "script/story/MessageWindowState.h"
#include "script/story/StoryScene.h"
#include "script/story/VariableWindow.h"
#include "core/CursorState.h"
#include "core/DialogMode.h"
#include "core/MusicPlayer.h"
#include "core/MusicStream.h"
#include "core/Settings.h"

namespace {

constexpr int kSoundEffectCategory = 1;
constexpr long kMovieEnded = EC_COMPLETE;

// Looping effects started by _playsound; each entry holds one reference.
std::vector<DSSound*> g_LoopingSounds;

bool IsEmpty(const char* text) { return text == nullptr || text[0] == '\0'; }

// A percent of the MusicVolume setting, on the music player's 0..10000 scale.
int MusicVolumeOf(int percent)
{
    // The 64-bit product cannot overflow before the division. With g_MusicVolume at 8000, 50
    // percent gives 4000, and 150 percent gives 12000, which is cut to 10000.
    return static_cast<int>(std::clamp<int64_t>(int64_t{percent} * g_MusicVolume / 100, 0, 10000));
}

// Releases a sound unless the sound manager (or its own play-once check)
// already deleted it.
void ReleaseIfLive(DSSound* sound)
{
    if (g_SoundManager != nullptr && g_SoundManager->HasSound(sound))
        sound->Release();
}

} // namespace

void _playmusic(int number, int mode, int volume)
{
    // A repeated call for the same track changes nothing, not even its volume or mode; _volume is
    // the way to change the volume of running music.
    if (GetVar("MusicNo") == number)
        return;
    SetVar("MusicNo", number);
    StopMusic();
    char path[MAX_PATH];
    // The player counts tracks from 0; no track lies below INT_MIN + 1.
    if (number != std::numeric_limits<int>::min() && BuildDataPath(path, kAssetMusic, number) != nullptr)
        PlayMusic(number - 1, path, mode, false);
    SetMusicVolume(MusicVolumeOf(volume));
    PauseMusic(0);
    RefreshVariableWindow();
}

void _stopmusic()
{
    StopMusic();
    SetVar("MusicNo", 0);
    RefreshVariableWindow();
}

void _playsound(const char* file, const char* name, int volume, int loop)
{
    // With the volume setting at 0 not even a looping effect is created, so raising the setting
    // later does not bring it in.
    if (g_SoundVolume == 0 || g_SoundManager == nullptr)
        return;
    const bool named = !IsEmpty(name);
    // From here on only 1 loops; 0 and other positive values play once.
    if (loop < 0)
        loop = named ? 1 : 0;
    // The old sound of this name goes first, so that a later lookup by name finds the new one.
    if (named && g_SoundManager->FindSound(name) != nullptr)
        _stopsound(name);

    char path[MAX_PATH];
    DSSound* sound = nullptr;
    if (BuildDataPath(path, kAssetSound, file != nullptr ? file : "") == nullptr ||
        FAILED(g_SoundManager->CreateWaveBuffer(path, &sound, DSBCAPS_CTRLVOLUME, 0, 1.0f)))
        return;
    sound->m_category = kSoundEffectCategory;
    sound->m_volumePercent = volume;
    if (named)
        sound->SetName(name);
    sound->SetVolume(SettingPercentAttenuation(volume, g_SoundVolume));
    if (loop == 1) {
        sound->Play(DSBPLAY_LOOPING);
        // Only looping sounds are listed. A play-once sound deletes itself, and its pointer here
        // would be left dangling.
        g_LoopingSounds.push_back(sound);
    } else {
        sound->PlayAndDelete();
    }
}

void _stopsound(const char* name)
{
    if (IsEmpty(name)) {
        // Only the list is walked, so play-once effects, named or not, play on to their end.
        for (DSSound* sound : g_LoopingSounds)
            ReleaseIfLive(sound);
        g_LoopingSounds.clear();
        return;
    }
    if (g_SoundManager == nullptr)
        return;
    DSSound* sound = g_SoundManager->FindSound(name);
    if (sound == nullptr)
        return;
    // Taken off the list before the release, which may delete the sound and leave a dead pointer
    // behind.
    std::erase(g_LoopingSounds, sound);
    sound->Release();
}

void _fadesound(const char* name, int volume, double seconds)
{
    if (IsEmpty(name) || g_SoundManager == nullptr)
        return;
    DSSound* sound = g_SoundManager->FindSound(name);
    if (sound == nullptr)
        return;
    // The target percent is stored at once, although the audible volume only reaches it when the
    // fade ends.
    sound->m_volumePercent = volume;
    sound->FadeVolume(SettingPercentAttenuation(volume, g_SoundVolume), SecondsToMilliseconds(seconds));
}

void _volume(int volume, double seconds)
{
    FadeMusicVolume(g_SkipRunning != 0 ? 0 : SecondsToMilliseconds(seconds), MusicVolumeOf(volume));
}

bool _playmovie(const char* file)
{
    // The face and the layers go even when the movie is then skipped or fails to open, so the
    // scene looks the same afterwards in each case.
    RemoveFace();
    ReleaseLayers(nullptr);
    if (g_MovieSkip != 0)
        return false;
    char path[MAX_PATH];
    if (BuildDataPath(path, kAssetMovie, file != nullptr ? file : "") == nullptr ||
        FAILED(OpenMovie(path, nullptr, nullptr)))
        return false;
    // Set before playback starts, so that even the end of a very short movie finds its handler.
    SetMovieCallback(MovieEventCallback);
    if (PlayMovie(0) != 1) {
        CloseMovie();
        return false;
    }
    DSMovie9::SetVolume(MusicVolumeToAttenuation(g_MusicVolume, 10000));
    if (g_MsgSkipLowCancel == 0)
        StopSkipMode();
    SetCursorKind(0);
    return true;
}

// The setting is tested first, so turning it on during a movie ends the script's wait even while
// the movie still plays.
bool _waitmovie() { return g_MovieSkip == 0 && IsMoviePlaying(); }

void _stopmovie() { CloseMovie(); }

BOOL MovieEventCallback(long eventCode)
{
    if (eventCode != kMovieEnded)
        return TRUE;
    CloseMovie();
    // Leaving dialog mode re-applies the cursor and the frame clock.
    SetDialogMode(true);
    SetDialogMode(false);
    return FALSE;
}
