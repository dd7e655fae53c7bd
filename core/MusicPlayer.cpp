/*
 * Turns plain function calls into messages for a hidden window whose procedure owns the one
 * MusicStream. The senders use SendMessageA, so a call returns once the message has been handled;
 * without a window nothing is sent and the answer is 0. Volume has two values, the target asked
 * for and the current one the window last applied, and a timer walks the current value to the
 * target during a fade. CreateMusicWindow has to come first, and DestroyMusicWindow stops the
 * music and frees the stream.
 */
#include "core/MusicPlayer.h"

#include <algorithm>
#include <memory>

#include "engine/files/DataPath.h"
#include "engine/sound/DirectSound.h"
#include "core/MusicStream.h"

HWND g_MusicWindow = nullptr;
int32_t g_MusicPlayerType = 0;
int32_t g_MusicEnabled = 0;

namespace {

constexpr char kMusicClass[] = "MUSIC";
constexpr int kFullVolume = 10000;
constexpr UINT kFadeStepMilliseconds = 50;
constexpr DWORD kStopWaitMilliseconds = 4000;

// The player's state; the window's procedure is its only user.
std::unique_ptr<MusicStream> g_stream;
bool g_startPaused = false;
int g_targetVolume = kFullVolume;
int g_currentVolume = kFullVolume;
// Limits what is heard, not what is stored: GetMusicVolume still reports the uncapped value.
int g_volumeCap = kFullVolume;
// Kept as a float so that uneven steps don't lose their fraction at each tick.
float g_fadeVolume = 0.0f;
float g_fadeStep = 0.0f;

// Tracks stand for the files of the music folder: track n is "bgm%02da".
std::string TrackFile(LPARAM trackPlusOne)
{
    char path[MAX_PATH] = {};
    if (BuildDataPath(path, kAssetMusic, static_cast<int>(trackPlusOne)) == nullptr)
        return {};
    return path;
}

void FadeStep(HWND window)
{
    g_fadeVolume += g_fadeStep;
    const float target = static_cast<float>(g_targetVolume);
    // Landing exactly on the target matters, as the equality test below is what ends the fade; a
    // step that goes past it is cut back.
    if ((g_fadeStep > 0.0f && g_fadeVolume > target) || (g_fadeStep < 0.0f && g_fadeVolume < target))
        g_fadeVolume = target;
    SendMessageA(window, WM_MUSIC_VOLUME, static_cast<WPARAM>(g_fadeVolume), 0);
    if (g_fadeVolume == target) {
        g_fadeStep = 0.0f;
        KillTimer(window, kMusicFadeTimer);
    }
}

LRESULT CALLBACK MusicWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        // An answer of -1 makes CreateWindowExA fail, which CreateMusicWindow reports as false.
        if (g_SoundManager == nullptr)
            return -1;
        g_stream = std::make_unique<MusicStream>();
        g_MusicEnabled = 1;
        g_targetVolume = kFullVolume;
        g_currentVolume = kFullVolume;
        return 0;
    case WM_DESTROY:
        g_stream.reset();
        return 0;
    case WM_MUSIC_PLAY:
        if (g_MusicEnabled && g_stream) {
            const std::string path = g_MusicPlayerType == kMusicPlayerCdTracks ? TrackFile(lParam)
                                                                               : reinterpret_cast<const char*>(lParam);
            g_stream->Play(path.c_str(), static_cast<int>(wParam), g_startPaused);
        }
        return 0;
    case WM_MUSIC_STOP:
        if (g_stream)
            g_stream->Stop(kStopWaitMilliseconds);
        return 0;
    case WM_MUSIC_PAUSE:
        if (g_stream)
            g_stream->SetPaused(wParam != 0);
        return 0;
    case WM_MUSIC_VOLUME:
        g_currentVolume = static_cast<int>(wParam);
        if (g_stream)
            g_stream->SetAttenuation(MusicVolumeToAttenuation(g_currentVolume, g_volumeCap));
        return 0;
    case WM_MUSIC_POSITION:
        return g_stream ? static_cast<LRESULT>(g_stream->GetPosition()) : 0;
    case WM_TIMER:
        if (wParam == kMusicFadeTimer)
            FadeStep(window);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

LRESULT SendToPlayer(UINT message, WPARAM wParam, LPARAM lParam)
{
    return g_MusicWindow != nullptr ? SendMessageA(g_MusicWindow, message, wParam, lParam) : 0;
}

} // namespace

bool CreateMusicWindow(HWND parent, int type)
{
    DestroyMusicWindow();
    if (type != kMusicPlayerStream && type != kMusicPlayerCdTracks)
        return false;
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = MusicWindowProc;
    windowClass.lpszClassName = kMusicClass;
    RegisterClassExA(&windowClass);
    g_MusicPlayerType = type;
    g_MusicWindow = CreateWindowExA(WS_EX_APPWINDOW, kMusicClass, kMusicClass, 0, 0, 0, 0, 0, parent, nullptr,
                                    nullptr, nullptr);
    if (g_MusicWindow == nullptr) {
        UnregisterClassA(kMusicClass, nullptr);
        return false;
    }
    return true;
}

void DestroyMusicWindow()
{
    if (g_MusicWindow == nullptr)
        return;
    // The stop waits up to 4 seconds for the worker; destroying the window then frees the stream,
    // which waits for as long as it still takes.
    StopMusic();
    DestroyWindow(g_MusicWindow);
    UnregisterClassA(kMusicClass, nullptr);
    g_MusicWindow = nullptr;
    g_MusicEnabled = 0;
}

void PlayMusic(int track, const char* file, int mode, bool play)
{
    // A fade in progress is cut short first: StopMusic sets the volume to the fade's target, so
    // the new piece doesn't start at a halfway level.
    if (g_fadeStep != 0.0f)
        StopMusic();
    g_startPaused = !play;
    // Needed even with a step of 0, since a fade to the volume already in force leaves a timer
    // running until its first tick.
    if (g_MusicWindow != nullptr)
        KillTimer(g_MusicWindow, kMusicFadeTimer);
    const LPARAM what = g_MusicPlayerType == kMusicPlayerCdTracks ? static_cast<LPARAM>(track + 1)
                                                                  : reinterpret_cast<LPARAM>(file != nullptr ? file : "");
    // The path travels as a bare pointer, which holds because SendMessageA returns only after the
    // window has dealt with it; a posted message could outlive the string.
    SendToPlayer(WM_MUSIC_PLAY, static_cast<WPARAM>(mode), what);
}

void StopMusic()
{
    g_fadeStep = 0.0f;
    if (g_MusicWindow != nullptr)
        KillTimer(g_MusicWindow, kMusicFadeTimer);
    SendToPlayer(WM_MUSIC_STOP, 0, 0);
    SendToPlayer(WM_MUSIC_VOLUME, static_cast<WPARAM>(g_targetVolume), 0);
}

void PauseMusic(int pause) { SendToPlayer(WM_MUSIC_PAUSE, pause != 0 ? 1 : 0, 0); }

void SetMusicVolume(int volume)
{
    g_targetVolume = volume;
    SendToPlayer(WM_MUSIC_VOLUME, static_cast<WPARAM>(volume), 0);
}

void SetMusicVolumeCap(int cap)
{
    g_volumeCap = cap;
    SendToPlayer(WM_MUSIC_VOLUME, static_cast<WPARAM>(g_targetVolume), 0);
}

int GetMusicVolumeCap() { return g_volumeCap; }

void FadeMusicVolume(DWORD milliseconds, int target)
{
    if (!g_MusicEnabled)
        return;
    g_fadeVolume = static_cast<float>(g_currentVolume);
    g_targetVolume = target;
    // At least one step, so a fade shorter than 50 ms doesn't divide by zero. From 10000 to 0 in
    // 1000 ms makes 20 steps of -500.
    const DWORD steps = std::max<DWORD>(milliseconds / kFadeStepMilliseconds, 1);
    g_fadeStep = static_cast<float>(target - g_currentVolume) / static_cast<float>(steps);
    SetTimer(g_MusicWindow, kMusicFadeTimer, kFadeStepMilliseconds, nullptr);
}

int GetMusicVolume() { return g_currentVolume; }

DWORD GetMusicPosition() { return static_cast<DWORD>(SendToPlayer(WM_MUSIC_POSITION, 0, 0)); }
