// The parts below and beside the story scene that other subsystems own: the
// dungeon scene that keeps running under a story, the ambient particle scene
// of story scripts, and the speaker voice. Each is a seam installed from
// where the part is built; the stand-ins answer "none", except the voice's,
// which is the speaker voice of SpeakerVoices (tests put a fake in).
#pragma once

// The dungeon play under a story scene.
class StoryDungeonServices {
public:
    virtual ~StoryDungeonServices() = default;
    virtual bool IsBattleActive() = 0;
    virtual void UpdateBattleMode(double step) = 0;
    // Draws the dungeon scene as the story's background.
    virtual void DrawBattleScene() = 0;
    virtual void ResetBattleState() = 0;
};

// The ambient particles of story scenes (one scene manager at most).
class SceneManagerServices {
public:
    virtual ~SceneManagerServices() = default;
    virtual void StartSceneMgr(bool flag, unsigned effectMask) = 0;
    virtual void ReleaseSceneMgr() = 0;
    virtual void SetSceneMgrInfo(int type, float rate1, float rate2, double value, const char* texture) = 0;
    virtual void SetSceneMgrArea(float halfSize, float top, float bottom) = 0;
    virtual void SetSceneMgrCamera(double seconds, float yaw, float pitch, float roll) = 0;
    virtual void SetSceneMgrFov(float degrees) = 0;
};

// The speaker voice playing now.
class StoryVoiceServices {
public:
    virtual ~StoryVoiceServices() = default;
    virtual bool IsVoicePlaying() = 0;
    virtual void StopVoice() = 0;
};

StoryDungeonServices& GetStoryDungeon();
void SetStoryDungeon(StoryDungeonServices* services);
SceneManagerServices& GetSceneManager();
void SetSceneManager(SceneManagerServices* services);
StoryVoiceServices& GetStoryVoice();
void SetStoryVoice(StoryVoiceServices* services);

// Stops the voice and clears the page's voice mark.
void StopStoryVoice();
