/*
 * Runs a scene's ambient particles as a single effect that spawns billboards in a box around an
 * eye, ages them and draws them in batches through its own camera. The SetSceneMgr functions fill
 * shared settings, and StartSceneMgr creates the manager if needed and loads the texture. Update
 * and the pre-warm both go through Advance, which moves the camera turn, spawns by time and steps
 * the live particles. Draw puts the scene camera on the device for its own drawing and then
 * restores the previous one. The manager owns the particles and rebuilds dead ones in place. Apart
 * from the texture, settings are read as particles spawn, so a change also reaches a running
 * scene.
 */
#include "effects/SceneParticles.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/Settings.h"
#include "effects/ParticleParts.h"
#include "engine/files/DataPath.h"
#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DCamera.h"
#include "engine/gfx/D3DTexture.h"
#include "engine/system/Log.h"
#include "engine/system/Random.h"
#include "render/Billboard.h"
#include "render/EffectCamera.h"
#include "render/TextureFormat.h"
#include "render/VertexMgr.h"

CSceneMgr* g_SceneMgr = nullptr;
float g_SceneFov = 0.0f;

namespace {

constexpr int32_t kSceneLayer = 2;
constexpr uint32_t kLive = 1;
constexpr float kDegrees = 0.017453292f;
constexpr float kDefaultFov = 1.0471976f;
constexpr float kPi = 3.1415927f;
constexpr double kPrewarmStep = 0.1;

// Per type: the spawn interval at density 1 and the pre-warm steps.
struct SceneType {
    double interval;
    // Times kPrewarmStep this is the time run ahead: 15 s for types 0 and 2, 5 s for type 1 and 1
    // s for type 3.
    int prewarmSteps;
};
constexpr SceneType kSceneTypes[] = {{0.05, 150}, {0.1, 50}, {0.05, 150}, {0.005, 10}};

// Has to hold before kSceneTypes is indexed.
bool IsParticleType(int32_t type) { return type >= 0 && type < 4; }


// Spawns due when the time moves from time - step to time, in double so that
// no quotient overflows; none for an interval of 0.
double SpawnsInStep(double time, double step, double interval)
{
    if (interval == 0.0)
        return 0.0;
    // Counts the multiples of the interval passed in this step, so no remainder has to be carried
    // over. With an interval of 0.05 and a step of 0.02, time 0.11 gives 2 - 1 = 1 spawn and time
    // 0.09 gives 1 - 1 = 0.
    const double due = std::trunc(time / interval) - std::trunc((time - step) / interval);
    // Also turns a negative count or a NaN into 0. A density of 0 makes the interval infinite,
    // both quotients 0 and the result 0.
    return due > 0.0 ? due : 0.0;
}

// The sway of falling and rising particles: angular speed, radius (size^2 /
// spread; none for a spread of 0) and heading.
void SwayOrbit(float* orbit, float speedShare, float size, float spread)
{
    orbit[0] = RandomFloatBetween(kPi / 6, kPi / 2) * speedShare;
    // Narrow particles swing wider. Type 0 passes 8 * w, so a w of 0.1 * size gives a radius of
    // 1.25 * size, and 0.2 * size gives 0.625 * size.
    orbit[1] = spread > 0.0f ? size * size / spread : 0.0f;
    orbit[2] = RandomFloatUpTo(kTwoPi);
}

alignas(16) ParticleScreenVertex g_sceneVertices[kBatchVertices];

void DrawBatch(IDirect3DDevice9* device, UINT vertexCount)
{
    // Four vertices make a quad of two triangles, hence half as many primitives as vertices. The
    // call reads the array at once, so the next batch may overwrite it.
    device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, vertexCount, vertexCount / 2, GetQuadIndices(),
                                   D3DFMT_INDEX16, g_sceneVertices, sizeof(ParticleScreenVertex));
}

// The device camera the scene draw replaces, put back after it.
struct SavedCamera {
    explicit SavedCamera(D3DApplication& application)
        : app(application),
          eye(application.m_eye),
          target(application.m_target),
          up(application.m_up),
          fieldOfView(application.m_fieldOfView),
          aspect(application.m_aspect),
          nearZ(application.m_nearZ),
          farZ(application.m_farZ),
          view(application.m_view),
          projection(application.m_projection)
    {
    }
    // The plain fields are written back directly; the two matrices go through SetTransform so that
    // the device takes them as well.
    ~SavedCamera()
    {
        app.m_eye = eye;
        app.m_target = target;
        app.m_up = up;
        app.m_fieldOfView = fieldOfView;
        app.m_aspect = aspect;
        app.m_nearZ = nearZ;
        app.m_farZ = farZ;
        app.SetTransform(D3DTS_VIEW, &view);
        app.SetTransform(D3DTS_PROJECTION, &projection);
    }
    // A copy would restore the camera a second time, at the end of its own scope.
    SavedCamera(const SavedCamera&) = delete;
    SavedCamera& operator=(const SavedCamera&) = delete;

    D3DApplication& app;
    D3DVECTOR eye, target, up;
    float fieldOfView, aspect, nearZ, farZ;
    D3DMATRIX view, projection;
};

} // namespace

CSceneMgrInfo& GetSceneMgrInfo()
{
    static CSceneMgrInfo info;
    return info;
}

CameraTween& GetCameraTween()
{
    static CameraTween tween;
    return tween;
}

CSceneMgr::CSceneMgr(uint32_t mask)
    : CEffect(kSceneLayer, mask, mask, 0.0, kRegisterMode),
      m_eye(g_D3DApplication != nullptr ? D3DXVECTOR3(g_D3DApplication->m_eye) : D3DXVECTOR3(0.0f, 0.0f, 0.0f))
{
    // StartSceneMgr relies on this: it only tests the result of new and then works through
    // g_SceneMgr.
    g_SceneMgr = this;
}

CSceneMgr::~CSceneMgr()
{
    for (CBillboard* particle : m_particles)
        delete particle;
    if (m_texture != nullptr)
        m_texture->Release();
    // Another manager may have taken the pointer since, and must keep it.
    if (g_SceneMgr == this)
        g_SceneMgr = nullptr;
}

void CSceneMgr::Start(bool prewarm)
{
    // Lets go of the old texture first, so a restart leaks nothing. Particles still alive are kept
    // and drawn with the new texture, since the whole pool shares m_texture.
    if (m_texture != nullptr) {
        m_texture->Release();
        m_texture = nullptr;
    }
    const CSceneMgrInfo& info = GetSceneMgrInfo();
    if (!info.textureName.empty()) {
        const char* path = MakeDataPath(kAssetEffectPicture, info.textureName.c_str());
        if (path != nullptr &&
            FAILED(D3D_LoadTexture(path, &m_texture, 0, 0, ChooseTextureFormat(path), D3DPOOL_MANAGED, 1, 0)))
            m_texture = nullptr;
    }
    m_updating = true;
    m_drawing = true;
    // Cleared here so that each start may log either message once more.
    m_loggedLifetime = false;
    m_loggedCap = false;
    if (!prewarm || !IsParticleType(info.type))
        return;
    // The particles and the camera run ahead while the scene's own clock
    // stands: every step spawns what one step up to the current time does
    // (two at density 1 for an interval of 0.05 s, none for intervals above
    // a step), and the particles of a step share their age.
    for (int i = 0; i < kSceneTypes[info.type].prewarmSteps; ++i)
        Advance(m_time, kPrewarmStep);
}

bool CSceneMgr::Update(double step)
{
    // A step of 0, as in the first update, neither spawns nor ages anything.
    if (m_updating && step != 0.0)
        Advance(m_time, step);
    // The manager never ends by itself; it stays until it is deleted.
    return true;
}

void CSceneMgr::Advance(double time, double step)
{
    CameraTween& tween = GetCameraTween();
    // The clamp keeps the turn's progress at 1 once the duration is over.
    tween.elapsed = std::min(tween.elapsed + step, tween.duration);

    // A type without particles spawns none (and draws no random numbers).
    const CSceneMgrInfo& info = GetSceneMgrInfo();
    // Density divides the interval: type 0 at density 2 spawns every 0.025 s, 40 a second.
    const double due =
        IsParticleType(info.type) ? SpawnsInStep(time, step, kSceneTypes[info.type].interval / info.density) : 0.0;
    // Particles die only after the spawn loop, so within one update the search never has to go
    // back. All the spawns of a step together walk the pool once.
    m_searchFrom = 0;
    // Counted in double because due can exceed the range of an int; the cap then ends the loop
    // early.
    for (double i = 0.0; i < due; ++i) {
        if (m_liveCount >= kSceneParticleCap) {
            if (!m_loggedCap) {
                LogPrintf("SceneMgr: particles held back at %d", kSceneParticleCap);
                m_loggedCap = true;
            }
            break;
        }
        if (!Spawn())
            break; // the settings make no particle: the rest would fail alike
    }

    for (CBillboard* particle : m_particles) {
        if (particle == nullptr || !(particle->m_flags & kLive))
            continue;
        // The manager keeps the particles' time itself. Those spawned just above are included, so
        // a new particle is already one step old when first drawn.
        particle->m_elapsed += step;
        if (!particle->Update(step)) {
            // Only marks the entry dead; the object stays in the pool for TakeEntry to hand out
            // again.
            particle->m_flags &= ~kLive;
            --m_liveCount;
        }
    }
}

bool CSceneMgr::Spawn()
{
    CBillboard* entry = TakeEntry();
    if (entry == nullptr)
        return true; // out of memory: this particle is skipped
    if (!BuildParticle(entry))
        return false;
    // Set after the build, because BuildParticle constructs the object anew and would wipe the
    // flag. A failed build leaves the entry dead and ready for the next try.
    entry->m_flags |= kLive;
    ++m_liveCount;
    return true;
}

// The first dead entry (searching on from the last one taken this update),
// else a new one appended.
CBillboard* CSceneMgr::TakeEntry()
{
    for (; m_searchFrom < m_particles.size(); ++m_searchFrom) {
        CBillboard* particle = m_particles[m_searchFrom];
        if (particle != nullptr && !(particle->m_flags & kLive))
            return particle;
    }
    SPrimitiveDesc nothing;
    nothing.InitBillboard(D3DXVECTOR3(0.0f, 0.0f, 0.0f), 0.0f, 0.0f, 0.0f, 0, kWholeTexture);
    auto* particle = new (std::nothrow) CBillboard(nothing, 0.0, kSceneLayer);
    if (particle != nullptr) {
        m_particles.push_back(particle);
        // Every entry before this one is live, so the next search starts here, finds this one live
        // too and appends again.
        m_searchFrom = m_particles.size() - 1;
    }
    return particle;
}

// Builds a particle of the current type over `entry` (a billboard has no
// assignment, so it is made again in place: the pool allocates nothing once
// grown). False, leaving the entry dead, when the type makes none or its
// lifetime is not a positive finite time.
bool CSceneMgr::BuildParticle(CBillboard* entry)
{
    const CSceneMgrInfo& info = GetSceneMgrInfo();
    // An eye at x = 10 with a halfX of 50 spreads the particles from -40 to 60.
    const float x = m_eye.x + RandomFloatBetween(-1.0f, 1.0f) * info.halfX;
    const float z = m_eye.z + RandomFloatBetween(-1.0f, 1.0f) * info.halfZ;
    const float v = info.speed * RandomFloatBetween(0.8f, 1.0f);
    // The absolute value lets top and bottom be given in either order.
    const float height = std::fabs(info.top - info.bottom);
    const float size = info.size;

    SPrimitiveDesc description;
    double lifetime = 0.0;
    D3DXVECTOR3 end;
    float orbit[3] = {};
    D3DXVECTOR3 velocity, acceleration;
    switch (info.type) {
    case 0: {
        const uint32_t alpha = RandomBetween(102, 204);
        const float w = size * RandomFloatBetween(0.1f, 0.2f);
        // For a height of 100 and a speed of 5, v lies between 4 and 5 and the fall takes 6.25 to
        // 5 s.
        lifetime = height / v * 0.25;
        const D3DXVECTOR3 start(x, m_eye.y + info.top, z);
        // Ends its own half height and one unit more below the box, so the particle has left it
        // entirely before it disappears.
        end = D3DXVECTOR3(x, m_eye.y + info.bottom - (w + 1.0f), z);
        SwayOrbit(orbit, v / info.speed, size, 8.0f * w);
        description.InitBillboard(start, w, w, 0.0f, (alpha << 24) | 0xFFFFFF, kWholeTexture);
        break;
    }
    case 1: {
        const uint32_t alpha = RandomBetween(160, 255);
        const float w = size * RandomFloatBetween(0.3f, 0.6f);
        // Here the speed shortens the life as well: at speed 1, v is 0.8 to 1 and the life 2 to 5
        // s.
        lifetime = RandomDouble(2.0, 4.0) / v;
        const D3DXVECTOR3 start(x, m_eye.y + RandomFloatBetween(info.bottom, info.top), z);
        velocity = RandomDirection() * (info.speed * RandomFloatBetween(0.7f, 1.3f));
        acceleration = RandomDirection() * (info.speed * RandomFloatBetween(1.0f, 1.6f));
        description.InitBillboard(start, w, w, 0.0f, (alpha << 24) | 0xFFFFFF, kWholeTexture);
        break;
    }
    case 2: {
        const uint32_t alpha = RandomBetween(128, 255);
        const float w = size * RandomFloatBetween(0.2f, 0.4f);
        lifetime = height / v * 0.1;
        // Starts wholly beneath the box, so that a spark rises into it instead of appearing
        // inside.
        const D3DXVECTOR3 start(x, m_eye.y + info.bottom - (RandomFloatBetween(1.3f, 1.7f) * w + 1.0f), z);
        end = D3DXVECTOR3(x, m_eye.y + info.top, z);
        SwayOrbit(orbit, v / info.speed, size, 6.0f * w);
        description.InitBillboard(start, w, w, 0.0f, (alpha << 24) | 0xC86428, kWholeTexture);
        break;
    }
    case 3: {
        const uint32_t alpha = RandomBetween(102, 204);
        const float w = size * RandomFloatBetween(0.025f, 0.05f);
        // Makes a tall thin streak: a w of 0.05 gives an h between 2 and 4.
        const float h = w * RandomFloatBetween(40.0f, 80.0f);
        lifetime = height / v * 0.01;
        const D3DXVECTOR3 start(x, m_eye.y + info.top, z);
        end = D3DXVECTOR3(x, m_eye.y + info.bottom - (h + 1.0f), z);
        description.InitBillboard(start, w, h, 0.0f, (alpha << 24) | 0x6464C8, kWholeTexture);
        break;
    }
    default: return false;
    }
    // A speed of 0 makes the time infinite and the orbit's v / speed NaN.
    if (!(std::isfinite(lifetime) && lifetime > 0.0)) {
        if (!m_loggedLifetime) {
            LogPrintf("SceneMgr: no particles: speed %g gives lifetime %g", info.speed, lifetime);
            m_loggedLifetime = true;
        }
        return false;
    }

    // Done only once the values have passed, so a refused build leaves the old object whole.
    // Constructing in the same memory keeps the pool's pointer valid and drops the tracks of the
    // particle that was there before.
    entry->~CBillboard();
    new (entry) CBillboard(description, lifetime, kSceneLayer);
    // A second switch, because the tracks belong to the object just constructed and would have
    // been lost if set earlier.
    switch (info.type) {
    case 0:
    case 2:
        entry->m_positionTrack = {InterpolateOrbit, LinearEase, {end.x, end.y, end.z}, {orbit[0], orbit[1], orbit[2]}};
        break;
    case 1:
        entry->m_positionTrack = {InterpolateBallistic, LinearEase, {velocity.x, velocity.y, velocity.z},
                                  {acceleration.x, acceleration.y, acceleration.z}};
        entry->m_alphaTrack = {InterpolateScalarEnvelope, LinearEase, {0.3f}, {0.7f}};
        break;
    default: entry->m_positionTrack = {InterpolateVector3To, LinearEase, {end.x, end.y, end.z}, {}}; break;
    }
    return true;
}

void CSceneMgr::SetCamera() const
{
    const CameraTween& tween = GetCameraTween();
    D3DXQUATERNION from, to, turn;
    D3DXQuaternionRotationYawPitchRoll(&from, tween.fromYaw, tween.fromPitch, tween.fromRoll);
    D3DXQuaternionRotationYawPitchRoll(&to, tween.toYaw, tween.toPitch, tween.toRoll);
    // A duration of 0 would divide by zero; it counts as a finished turn, so the camera stands at
    // the target angles.
    const double progress = tween.duration != 0.0 ? tween.elapsed / tween.duration : 1.0;
    // Blends the two rotations as a whole, which turns at an even rate, instead of running the
    // three angles separately.
    D3DXQuaternionSlerp(&turn, &from, &to, static_cast<float>(progress));
    D3DXMATRIX m;
    D3DXMatrixRotationQuaternion(&m, &turn);
    const D3DXVECTOR3 eye(0.0f, 0.0f, 0.0f);
    // Reads the matrix by columns, which for a rotation gives the axes of its inverse. No turn
    // looks along +z, and a yaw of 90 degrees looks along -x.
    const D3DXVECTOR3 target(m._13, m._23, m._33);
    const D3DXVECTOR3 up(m._12, m._22, m._32);
    D3D_SetLookAt(&eye, &target, &up);
    const float fov = g_SceneFov != 0.0f ? g_SceneFov : kDefaultFov;
    D3D_SetPerspective(fov, static_cast<float>(g_ScreenWidth) / static_cast<float>(g_ScreenHeight), 1.0f, 2000.0f);
}

bool CSceneMgr::Draw()
{
    IDirect3DDevice9* device = D3D_CurrentDevice();
    if (!m_drawing || device == nullptr)
        return true;
    {
        // The inner block ends before the effect camera's update below, so the destructor has
        // already put the old camera back when that camera is read.
        const SavedCamera saved(*g_D3DApplication);
        DrawParticles(device);
    }
    // Effects drawn after this one in the pass see the device's camera again.
    g_EffectCamera->Update();
    return true;
}

void CSceneMgr::DrawParticles(IDirect3DDevice9* device)
{
    SetCamera();
    // SetCamera looks from the origin, so from the first draw on new particles spawn around it.
    m_eye = D3DXVECTOR3(g_D3DApplication->m_eye);
    // Billboards project through the effect camera, captured before this
    // camera was set.
    g_EffectCamera->Update();
    device->SetFVF(kParticleScreenFvf);
    // One texture serves the whole pool, which is what lets many particles share a draw call.
    D3D_SetTexture(g_D3DApplication, 0, m_texture);

    UINT count = 0;
    for (CBillboard* particle : m_particles) {
        if (particle == nullptr || !(particle->m_flags & kLive))
            continue;
        count += particle->BuildVertices(&g_sceneVertices[count]);
        // Sent as soon as the buffer is full, so the next particle cannot write past its end. This
        // needs kBatchVertices to be a multiple of the vertices one particle adds.
        if (count > kBatchVertices - 1) {
            DrawBatch(device, count);
            count = 0;
        }
    }
    // Draws what is left of the last, partly filled batch.
    if (count > 0)
        DrawBatch(device, count);
}

void SetSceneMgrInfo(int32_t type, float speed, float size, double density, const char* textureName)
{
    CSceneMgrInfo& info = GetSceneMgrInfo();
    info.type = type;
    info.speed = speed;
    info.size = size;
    info.density = density;
    // Each particle type resets the box to its default, so SetSceneMgrArea has to be called after
    // this function to have an effect. Other types leave the box as it was.
    if (type == 1) {
        info.halfX = info.halfZ = 50.0f;
        info.top = 20.0f;
        info.bottom = -20.0f;
    } else if (IsParticleType(type)) {
        info.halfX = info.halfZ = 50.0f;
        info.top = 50.0f;
        info.bottom = -50.0f;
    }
    // A null or empty name, or one beginning with '*', selects the type's default picture. The
    // name is only stored here; Start loads it.
    if (textureName != nullptr && textureName[0] != '\0' && textureName[0] != '*')
        info.textureName = textureName;
    else
        info.textureName = type == 1 ? "firefly" : "ball_02";
}

void SetSceneMgrArea(float half, float top, float bottom)
{
    CSceneMgrInfo& info = GetSceneMgrInfo();
    info.halfX = info.halfZ = half;
    info.top = top;
    info.bottom = bottom;
}

void SetSceneMgrCamera(double seconds, float yaw, float pitch, float roll)
{
    CameraTween& tween = GetCameraTween();
    // No duration means a jump: both ends get the new angles. Otherwise the turn begins at the
    // previous target, so a yaw of 30 set with 0 s and then 90 with 2 s passes 60 after one
    // second.
    if (seconds == 0.0) {
        tween.fromYaw = yaw * kDegrees;
        tween.fromPitch = pitch * kDegrees;
        tween.fromRoll = roll * kDegrees;
    } else {
        tween.fromYaw = tween.toYaw;
        tween.fromPitch = tween.toPitch;
        tween.fromRoll = tween.toRoll;
    }
    tween.toYaw = yaw * kDegrees;
    tween.toPitch = pitch * kDegrees;
    tween.toRoll = roll * kDegrees;
    tween.duration = seconds;
    tween.elapsed = 0.0;
}

void SetSceneMgrFov(float degrees) { g_SceneFov = degrees * kDegrees; }

int StartSceneMgr(bool prewarm, uint32_t mask)
{
    // A manager that already exists is started again and keeps its old masks; the mask given here
    // counts only for a new one.
    if (g_SceneMgr == nullptr && new (std::nothrow) CSceneMgr(mask) == nullptr)
        return 0;
    g_SceneMgr->Start(prewarm);
    return 0;
}

void ReleaseSceneMgr()
{
    // Deleting null does nothing, so this may be called when no manager exists.
    delete g_SceneMgr;
    g_SceneMgr = nullptr;
}
