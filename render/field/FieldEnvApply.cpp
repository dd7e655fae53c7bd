// Applying the field environment to the device each frame, and moving its
// camera.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DCamera.h"
#include "engine/system/Random.h"
#include "platform/d3dx9/D3DX9Math.h"
#include "render/FieldEnv.h"

namespace {

// Direct3D takes float render states as the raw bits in a DWORD, so 1.0f becomes 0x3F800000; a
// plain cast would pass 1.
DWORD FloatBits(float value)
{
    DWORD bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Does not clamp, so a factor above 1 can push a light's colour past 1, unlike ScaledByte.
void Scale(D3DCOLORVALUE* colour, float factor)
{
    colour->r *= factor;
    colour->g *= factor;
    colour->b *= factor;
    colour->a *= factor;
}

// A colour byte times the factor: 255 from 1 up, else the nearest byte.
DWORD ScaledByte(DWORD byte, float factor)
{
    const float value = static_cast<float>(byte) / 255.0f * factor;
    if (value >= 1.0f)
        return 255;
    // Written as a negation so that a NaN also ends as 0 and never reaches the cast.
    if (!(value > 0.0f))
        return 0;
    return static_cast<DWORD>(value * 255.0f + 0.5f);
}

// May be null. Apply tests it once, and the light, ambient and fog methods then use it untested,
// so they need a live device when called on their own.
IDirect3DDevice9* Device() { return g_D3DApplication != nullptr ? g_D3DApplication->m_device : nullptr; }

} // namespace

// Starts behind the origin on -z, then pitches, yaws and moves to the target; the row-vector
// product applies them left to right. With no angles, distance 10 and the target at the origin,
// the eye is (0, 0, -10), and a positive pitch raises it.
D3DVECTOR CameraEyePosition(const SFieldCamera& camera)
{
    D3DXMATRIX back, pitch, yaw, place;
    D3DXMatrixTranslation(&back, 0.0f, 0.0f, -camera.distance);
    D3DXMatrixRotationX(&pitch, camera.pitch);
    D3DXMatrixRotationY(&yaw, camera.yaw);
    D3DXMatrixTranslation(&place, camera.target.x, camera.target.y, camera.target.z);
    const D3DXMATRIX eye = back * pitch * yaw * place;
    return {eye._41, eye._42, eye._43};
}

SFieldCamera SFieldEnv::CurrentCamera() const { return {cameraTarget, cameraYaw, cameraPitch, cameraDistance}; }

// The inverse of CameraEyePosition: the target stays and the angles and distance are found from
// the eye. A given camera is changed in place and the environment left alone; with null the
// environment's own camera changes.
void SFieldEnv::SetCameraEye(const D3DVECTOR& eye, SFieldCamera* camera)
{
    SFieldCamera current = CurrentCamera();
    SFieldCamera& moved = camera != nullptr ? *camera : current;
    const D3DXVECTOR3 towards = D3DXVECTOR3(moved.target) - D3DXVECTOR3(eye);
    moved.distance = D3DXVec3Length(&towards);
    // An eye on the target has no direction: the angles stay.
    if (moved.distance > 0.0f) {
        moved.yaw = std::atan2(towards.x, towards.z);
        // Rounding can take the quotient just past 1, where asin would give NaN.
        moved.pitch = std::asin(std::clamp(-towards.y / moved.distance, -1.0f, 1.0f));
    }
    if (camera == nullptr) {
        cameraYaw = current.yaw;
        cameraPitch = current.pitch;
        cameraDistance = current.distance;
    }
}

// The lower bound is applied last, so it wins if the bounds cross: 4 between min 5 and max 3 gives
// 5.
void SFieldEnv::ClampCameraPosition(D3DVECTOR* position) const
{
    position->x = std::max(cameraPositionMin.x, std::min(position->x, cameraPositionMax.x));
    position->y = std::max(cameraPositionMin.y, std::min(position->y, cameraPositionMax.y));
    position->z = std::max(cameraPositionMin.z, std::min(position->z, cameraPositionMax.z));
}

const char* SFieldEnv::SkyImageName() const { return skyImage.empty() ? nullptr : skyImage.c_str(); }

void SFieldEnv::ApplyFieldCamera() const
{
    // The eye comes from the plain target. Offset and shake move only the point looked at, so they
    // turn the view without shifting the eye.
    const D3DVECTOR eye = CameraEyePosition(CurrentCamera());
    D3DVECTOR target{cameraTarget.x + cameraOffset.x, cameraTarget.y + cameraOffset.y,
                     cameraTarget.z + cameraOffset.z};
    // The shake goes into a local copy, new on each call, so it never builds up in cameraTarget.
    if (cameraShake != 0.0f) {
        const float a = cameraShake;
        target.x += RandomFloatHalfOpen(-a, a);
        target.y += RandomFloatHalfOpen(-a, a);
        target.z += RandomFloatHalfOpen(-a, a);
    }
    const D3DVECTOR up{0.0f, 1.0f, 0.0f};
    D3D_SetLookAt(&eye, &target, &up);
}

void SFieldEnv::ApplyFieldLight() const
{
    IDirect3DDevice9* device = Device();
    device->SetRenderState(D3DRS_LIGHTING, static_cast<DWORD>(lightOn));
    if (lightOn == 0)
        return;
    // Scaled in a copy, since scaling the stored light would compound the intensity every frame.
    D3DLIGHT9 scaled = light;
    if (lightIntensity != 1.0f) {
        Scale(&scaled.Diffuse, lightIntensity);
        Scale(&scaled.Ambient, lightIntensity);
    }
    device->SetLight(0, &scaled);
    device->LightEnable(0, TRUE);
}

void SFieldEnv::ApplyFieldAmbient() const
{
    D3DCOLOR colour = ambientColor;
    if (lightIntensity != 1.0f) {
        colour = 0;
        // Each byte, alpha included, is scaled and limited by itself, so a bright channel cannot
        // carry into the next.
        for (int shift = 0; shift < 32; shift += 8)
            colour |= ScaledByte((ambientColor >> shift) & 0xFF, lightIntensity) << shift;
    }
    Device()->SetRenderState(D3DRS_AMBIENT, colour);
}

void SFieldEnv::ApplyFieldFog() const
{
    IDirect3DDevice9* device = Device();
    device->SetRenderState(D3DRS_FOGENABLE, static_cast<DWORD>(fogOn));
    if (fogOn == 0)
        return;
    // Vertex fog is tried first and table fog is the fallback when the device refuses it; the
    // other mode is switched off so that only one applies.
    if (FAILED(device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR))) {
        device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
        device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_NONE);
    } else {
        device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_NONE);
    }
    device->SetRenderState(D3DRS_FOGCOLOR, fogColor);
    device->SetRenderState(D3DRS_RANGEFOGENABLE, TRUE);
    float start = fogStart;
    float end = fogEnd;
    // Moves the fog with the camera's zoom: a range of 100 to 500 with reference 300 and camera
    // distance 350 becomes 150 to 550. A reference of 0 means no shift.
    if (fogReferenceDistance != 0.0f) {
        const float zoom = cameraDistance - fogReferenceDistance;
        start = std::max(0.0f, start + zoom);
        end = std::max(0.0f, end + zoom);
    }
    device->SetRenderState(D3DRS_FOGSTART, FloatBits(start));
    device->SetRenderState(D3DRS_FOGEND, FloatBits(end));
}

void SFieldEnv::Apply() const
{
    if (Device() == nullptr)
        return;
    ApplyFieldCamera();
    D3D_SetPerspective(fieldOfView, aspect, nearZ, farZ);
    ApplyFieldLight();
    ApplyFieldAmbient();
    Device()->SetRenderState(D3DRS_SPECULARENABLE, static_cast<DWORD>(specularOn));
    ApplyFieldFog();
}
