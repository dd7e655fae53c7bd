// Background music: a hidden window "MUSIC" owns the player, and callers
// anywhere use the small senders below, so the player keeps its own state.
// Kind 1 streams WAV files; kind 2 (audio CD tracks) has no drive to play
// here and plays track n from the music folder (kAssetMusic) the same way.
#pragma once

#include "platform/win32/Messages.h"

// Messages of the "MUSIC" window.
constexpr UINT WM_MUSIC_PLAY = WM_USER + 0;     // wParam mode; lParam file path (kind 1) or track + 1 (kind 2)
constexpr UINT WM_MUSIC_STOP = WM_USER + 1;
constexpr UINT WM_MUSIC_PAUSE = WM_USER + 2;    // wParam 1 pause, 0 resume
constexpr UINT WM_MUSIC_VOLUME = WM_USER + 3;   // wParam volume 0..10000
constexpr UINT WM_MUSIC_POSITION = WM_USER + 4; // answers the milliseconds played
constexpr UINT_PTR kMusicFadeTimer = 2;

constexpr int kMusicPlayerStream = 1;
constexpr int kMusicPlayerCdTracks = 2;

extern HWND g_MusicWindow;
extern int32_t g_MusicPlayerType;
extern int32_t g_MusicEnabled;

// Replaces any player with one of the type (1 or 2), owned by parent; false
// for another type or when there is no sound manager.
bool CreateMusicWindow(HWND parent, int type);
void DestroyMusicWindow();

// Starts a file (kind 1) or a track (kind 2) in a MusicMode; with play false
// it waits, paused, for PauseMusic(0).
void PlayMusic(int track, const char* file, int mode, bool play);
void StopMusic();
void PauseMusic(int pause);
void SetMusicVolume(int volume);
void SetMusicVolumeCap(int cap);
int GetMusicVolumeCap();
// From the current volume to the target in steps of 50 ms.
void FadeMusicVolume(DWORD milliseconds, int target);
// The volume the music plays at now, 0..10000 (a fade moves it step by step).
int GetMusicVolume();
DWORD GetMusicPosition();
