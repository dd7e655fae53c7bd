// The ambient particles of story scenes: snow, fireflies, sparks and rain
// around the camera, set up by the scripts' _Scene functions and drawn on
// effect layer 2 through a camera of their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d9/D3D9.h"
#include "platform/d3dx9/D3DX9Math.h"
#include "render/Effect.h"

class CBillboard;
class D3DTexture;

// The settings of the next start; they outlive the manager.
struct CSceneMgrInfo {
    int32_t type = 4; // 0 snow, 1 fireflies, 2 rising sparks, 3 rain; others make no particles
    float speed = 0.0f;
    float size = 0.0f;
    double density = 0.0;
    std::string textureName;
    // The spawn box around the camera: x in -halfX..halfX, z in -halfZ..halfZ,
    // heights top and bottom relative to the camera.
    float halfX = 0.0f;
    float top = 0.0f;
    float halfZ = 0.0f;
    float bottom = 0.0f;
};
CSceneMgrInfo& GetSceneMgrInfo();

// The scene camera's turn, in radians.
struct CameraTween {
    float fromYaw = 0.0f, fromPitch = 0.0f, fromRoll = 0.0f;
    float toYaw = 0.0f, toPitch = 0.0f, toRoll = 0.0f;
    double duration = 0.0;
    double elapsed = 0.0;
};
CameraTween& GetCameraTween();

// Field of view in radians; 0 means 60 degrees.
extern float g_SceneFov;

// More live particles than this are held back (a script's density can ask
// for millions a frame).
constexpr int kSceneParticleCap = 16384;

class CSceneMgr final : public CEffect {
public:
    // Layer 2 with both masks `mask`; becomes g_SceneMgr.
    explicit CSceneMgr(uint32_t mask);
    // Deletes the particles, releases the texture and clears g_SceneMgr.
    ~CSceneMgr() override;

    // Takes the current settings: reloads the texture, and with prewarm
    // runs the particles ahead so that the view starts filled.
    void Start(bool prewarm);

    // Spawns by time, advances the camera's turn and every particle.
    bool Update(double step) override;
    // Draws the particles from the scene camera in batches of 256 quads,
    // then puts the device's camera back.
    bool Draw() override;

    D3DTexture* m_texture = nullptr;
    // The pool: an entry is live while its bit 0 is set; dead entries are
    // reused in place.
    std::vector<CBillboard*> m_particles;
    bool m_updating = false;
    bool m_drawing = false;
    // The eye the particles spawn around: the last look-at's before the first
    // draw, then the scene camera's own.
    D3DXVECTOR3 m_eye;

private:
    // One update at scene time `time`.
    void Advance(double time, double step);
    // False when the settings make no particle.
    bool Spawn();
    CBillboard* TakeEntry();
    bool BuildParticle(CBillboard* entry);
    void SetCamera() const;
    void DrawParticles(IDirect3DDevice9* device);

    int m_liveCount = 0;
    size_t m_searchFrom = 0;
    bool m_loggedLifetime = false;
    bool m_loggedCap = false;
};

extern CSceneMgr* g_SceneMgr;

// The engine side of the _Scene script functions. Angles are in degrees.
void SetSceneMgrInfo(int32_t type, float speed, float size, double density, const char* textureName);
void SetSceneMgrArea(float half, float top, float bottom);
void SetSceneMgrCamera(double seconds, float yaw, float pitch, float roll);
void SetSceneMgrFov(float degrees);
// Creates the manager when there is none and starts it; always 0.
int StartSceneMgr(bool prewarm, uint32_t mask);
void ReleaseSceneMgr();
