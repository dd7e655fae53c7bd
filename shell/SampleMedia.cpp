/*
 * Starts the sample's music or movie once its data path can be built, and does nothing without
 * one. The movie needs no later call to close it: an event callback does that on completion.
 */
#include "shell/SampleMedia.h"

#include "engine/sound/DSMovie9.h"
#include "engine/files/DataPath.h"
#include "core/MusicPlayer.h"
#include "core/MusicStream.h"
#include "core/Settings.h"

namespace {

BOOL CloseAtTheEnd(long eventCode)
{
    if (eventCode != EC_COMPLETE)
        return TRUE;
    CloseMovie();
    return FALSE;
}

} // namespace

void PlaySampleMusic()
{
    char path[MAX_PATH];
    if (BuildDataPath(path, kAssetMusic, 1) == nullptr)
        return;
    SetMusicVolume(g_MusicVolume);
    PlayMusic(0, path, kMusicIntroThenLoop, true);
}

bool PlaySampleMovie(HWND window)
{
    char path[MAX_PATH];
    if (BuildDataPath(path, kAssetMovie, "sample") == nullptr || FAILED(OpenMovie(path, window, nullptr)))
        return false;
    // Installed before playback starts, so that the completion event finds it.
    SetMovieCallback(CloseAtTheEnd);
    return PlayMovie(0) == 1;
}
