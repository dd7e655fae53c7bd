/*
 * Forwards each call of the SceneManagerServices interface to the free function of the same name,
 * and hands the one forwarding object to SetSceneManager.
 */
#include "effects/ProgramSceneManager.h"

#include "effects/SceneParticles.h"
#include "script/story/StoryNeighbours.h"

namespace {

class ProgramSceneManager final : public SceneManagerServices {
public:
    // The leading :: picks the free function; without it the method would call itself without end.
    void StartSceneMgr(bool prewarm, unsigned mask) override { ::StartSceneMgr(prewarm, mask); }
    void ReleaseSceneMgr() override { ::ReleaseSceneMgr(); }
    void SetSceneMgrInfo(int type, float speed, float size, double density, const char* texture) override
    {
        ::SetSceneMgrInfo(type, speed, size, density, texture);
    }
    void SetSceneMgrArea(float half, float top, float bottom) override { ::SetSceneMgrArea(half, top, bottom); }
    void SetSceneMgrCamera(double seconds, float yaw, float pitch, float roll) override
    {
        ::SetSceneMgrCamera(seconds, yaw, pitch, roll);
    }
    void SetSceneMgrFov(float degrees) override { ::SetSceneMgrFov(degrees); }
};

// Has static storage because InstallSceneManager gives out its address.
ProgramSceneManager g_programSceneManager;

} // namespace

void InstallSceneManager() { SetSceneManager(&g_programSceneManager); }
