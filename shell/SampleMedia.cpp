#include "shell/SampleMedia.h"

#include "engine/gfx/Sprite.h"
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
    SetMovieCallback(CloseAtTheEnd);
    return PlayMovie(0) == 1;
}

void ShowSampleFigure()
{
    char path[MAX_PATH];
    FindRecord found;
    int fromArchive = 0;
    if (BuildDataPath(path, kAssetSprite, "figure") == nullptr || !FindDataFile(path, &found, &fromArchive))
        return;
    ISprite* figure = CreateSpriteInstance("figure");
    if (figure == nullptr)
        return;
    figure->m_screenX = 560;
    figure->m_screenY = 360;
    figure->m_scaleX = figure->m_scaleY = 2.0f;
    figure->SetAnimation("walk", ISprite::kVisible | ISprite::kPlaying | ISprite::kLooping, 0.0);
}
