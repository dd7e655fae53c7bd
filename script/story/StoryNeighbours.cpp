/*
 * Gives the story scene one way to reach the dungeon, the particle scene and the voice. Each has a
 * slot with a default class, and the Set function installs other services in its place. Callers
 * work through the reference from the Get function, so they need no test for whether a part is
 * there.
 */
#include "script/story/StoryNeighbours.h"

#include "engine/system/ServiceSlot.h"
#include "script/story/MessageWindowState.h"
#include "script/story/SpeakerVoices.h"
#include "core/NotBuilt.h"

namespace {

class NoDungeon final : public StoryDungeonServices {
public:
    bool IsBattleActive() override { return false; }
    void UpdateBattleMode(double) override {}
    void DrawBattleScene() override {}
    void ResetBattleState() override {}
};

class NotBuiltSceneManager final : public SceneManagerServices {
public:
    void StartSceneMgr(bool, unsigned) override { LogNotBuilt("StartSceneMgr"); }
    // The story reset releases it every time: nothing to release, nothing to say.
    void ReleaseSceneMgr() override {}
    void SetSceneMgrInfo(int, float, float, double, const char*) override { LogNotBuilt("SetSceneMgrInfo"); }
    void SetSceneMgrArea(float, float, float) override { LogNotBuilt("SetSceneMgrArea"); }
    void SetSceneMgrCamera(double, float, float, float) override { LogNotBuilt("SetSceneMgrCamera"); }
    void SetSceneMgrFov(float) override { LogNotBuilt("SetSceneMgrFov"); }
};

class CurrentSpeakerVoice final : public StoryVoiceServices {
public:
    // The :: reaches the free function of SpeakerVoices; without it the method would call itself
    // without end.
    bool IsVoicePlaying() override { return ::IsVoicePlaying(); }
    void StopVoice() override { ReleaseCurrentVoice(); }
};

ServiceSlot<StoryDungeonServices, NoDungeon> g_dungeon;
ServiceSlot<SceneManagerServices, NotBuiltSceneManager> g_sceneManager;
ServiceSlot<StoryVoiceServices, CurrentSpeakerVoice> g_voice;

} // namespace

StoryDungeonServices& GetStoryDungeon() { return g_dungeon.Get(); }
void SetStoryDungeon(StoryDungeonServices* services) { g_dungeon.Set(services); }
SceneManagerServices& GetSceneManager() { return g_sceneManager.Get(); }
void SetSceneManager(SceneManagerServices* services) { g_sceneManager.Set(services); }
StoryVoiceServices& GetStoryVoice() { return g_voice.Get(); }
void SetStoryVoice(StoryVoiceServices* services) { g_voice.Set(services); }

void StopStoryVoice()
{
    GetStoryVoice().StopVoice();
    // Dropping the sound leaves the mark as it was, so it is cleared here, whichever service is
    // installed and even when no voice was playing.
    g_VoicePlayed = 0;
}
