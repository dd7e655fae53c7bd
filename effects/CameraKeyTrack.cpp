/*
 * Turns elapsed time into an interpolated camera key and a look-at view. Advance updates current
 * through Evaluate, and Apply then reads current, so it must run after Advance to show this
 * frame's key. A duration of zero means stopped, which leaves current and the key list in place.
 */
#include "effects/CameraKeyTrack.h"

#include "engine/gfx/D3DCamera.h"
#include "platform/d3dx9/D3DX9Math.h"
#include "render/EffectCamera.h"

void CameraKeyTrack::Advance(double dt)
{
    if (duration == 0.0)
        return;
    elapsed += dt;
    double p = elapsed / duration;
    if (ease != nullptr)
        p = ease(p);
    Evaluate(p);
    // Zeroing the duration makes later Advance calls return early, so current rests on the last
    // key.
    if (p >= 1.0)
        duration = 0.0;
}

void CameraKeyTrack::Evaluate(double p)
{
    const size_t n = keys.size();
    if (n == 0)
        return;
    if (p >= 1.0 || duration == 0.0) {
        current = keys.back();
        return;
    }
    if (p <= 0.0 || n == 1) {
        current = keys.front();
        return;
    }
    if (n == 2) {
        current = keys[0] + (keys[1] - keys[0]) * static_cast<float>(p);
        return;
    }
    for (size_t i = 0; i + 1 < n && i + 1 < times.size(); ++i) {
        // The half-open test also rules out a zero divisor. With times 0, 0.25 and 1, p 0.5 gives
        // f = 1/3 between the second and third keys.
        if (times[i] <= p && p < times[i + 1]) {
            const double f = (p - times[i]) / (times[i + 1] - times[i]);
            current = keys[i] + (keys[i + 1] - keys[i]) * static_cast<float>(f);
            return;
        }
    }
    current = keys.back();
}

void CameraKeyTrack::Apply()
{
    if (!enabled || keys.empty())
        return;
    const float* key = current.values;
    D3DXMATRIX back, pitch, yaw, place, placed;
    D3DXMatrixTranslation(&back, 0.0f, 0.0f, -key[kKeyDistance]);
    D3DXMatrixRotationX(&pitch, key[kKeyPitch]);
    D3DXMatrixRotationY(&yaw, key[kKeyYaw]);
    D3DXMatrixTranslation(&place, key[kKeyTargetX], key[kKeyTargetX + 1], key[kKeyTargetX + 2]);
    // Row vectors apply the leftmost matrix first: with no rotation, target (1, 2, 3) and distance
    // 10 put the eye at (1, 2, -7).
    D3DXMatrixMultiply(&placed, &back, &pitch);
    D3DXMatrixMultiply(&placed, &placed, &yaw);
    D3DXMatrixMultiply(&placed, &placed, &place);
    const D3DXVECTOR3 origin(0.0f, 0.0f, 0.0f);
    D3DXVECTOR3 eye;
    D3DXVec3TransformCoord(&eye, &origin, &placed);
    const D3DXVECTOR3 target(key[kKeyTargetX], key[kKeyTargetX + 1], key[kKeyTargetX + 2]);
    const D3DXVECTOR3 up(key[kKeyUpX], key[kKeyUpX + 1], key[kKeyUpX + 2]);
    D3D_SetLookAt(&eye, &target, &up);
    g_EffectCamera->Update();
}

void CameraKeyTrack::Clear()
{
    enabled = false;
    keys.clear();
    duration = 0.0;
}

CameraKeyTrack& GetCameraKeyTrack()
{
    static CameraKeyTrack track;
    return track;
}
