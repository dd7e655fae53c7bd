// The base of the dungeon's floor scene: the live field environment's timed
// camera, light and fog changes, the kept camera, the camera shake, and the
// field rendered through the field renderer with the floor's draw hook.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win32/Types.h"
#include "render/Easing.h"
#include "render/FieldEnv.h"

// The values of g_FieldEnv a timed change can drive.
enum FieldChannel : int32_t {
    kChannelWait = 0,
    kChannelMoveSpeed = 1,
    kChannelRotateSpeed = 2,
    kChannelZoomSpeed = 3,
    kChannelCameraOffset = 4,
    kChannelCameraAt = 5,
    kChannelCameraAxis = 6,
    kChannelCameraAngle = 7,
    kChannelCameraDistance = 8,
    kChannelFieldOfView = 9,
    kChannelNearZ = 10,
    kChannelFarZ = 11,
    kChannelLightDiffuse = 12,
    kChannelLightSpecular = 13,
    kChannelLightAmbient = 14,
    kChannelLightPosition = 15,
    kChannelLightDirection = 16,
    kChannelLightRange = 17,
    kChannelFogColor = 18,
    kChannelFogNear = 19,
    kChannelFogFar = 20,
    kChannelFogReference = 21,
    kChannelAmbientColor = 22,
    kChannelLightIntensity = 23,
    kFieldChannelCount = 24,
};
// Given to CancelChanges: every channel.
constexpr int32_t kAllFieldChannels = kFieldChannelCount;

// One timed change of a channel. Colours are held as r, g, b, a in 0..1.
struct FieldTween {
    int32_t type;
    float value[4];
    double duration; // 0 lands at the first step; < 0 speed mode (5-8) or a wait that counts its own time
    double elapsed;
    EaseFunc ease;
    bool started; // a wait that has reached the front of the list
};

class CBtField {
public:
    CBtField();
    CBtField(const CBtField&) = delete;
    CBtField& operator=(const CBtField&) = delete;
    virtual ~CBtField();

    // Deletes the field.
    void Release() { delete this; }
    // Releases the floor's scenery pieces.
    virtual void Clear();
    // Camera shake, the timed changes and the models' animation.
    virtual bool Update(double dt);
    // One pass of the field renderer's draw hook; the base draws nothing.
    virtual int Draw(int pass, uint32_t renderFlags);
    // The field into the rectangle (null: the whole back buffer).
    virtual bool Render(const RECT* rect);

    // Queues a change of the channel toward value (components by channel).
    // Without a curve, time 0 jumps at once and drops the channel's queued
    // changes; with one, time 0 jumps only while nothing is queued at all.
    void QueueChange(int32_t channel, const float value[4], double time, EaseFunc ease);
    void SetWait(double time);
    void SetCameraMoveSpeed(float speed, double time, EaseFunc ease);
    void SetCameraRotateSpeed(float speed, double time, EaseFunc ease);
    void SetCameraZoomSpeed(float speed, double time, EaseFunc ease);
    void SetCameraAt(const D3DVECTOR& at, double time, EaseFunc ease);
    void SetCameraAxis(float radians, double time, EaseFunc ease);
    void SetCameraAngle(float radians, double time, EaseFunc ease);
    void SetCameraDis(float distance, double time, EaseFunc ease);
    // Channel values 0..1, alpha included.
    void SetFogColor(float r, float g, float b, float a, double time, EaseFunc ease);
    void SetFogNear(float distance, double time, EaseFunc ease);
    void SetFogFar(float distance, double time, EaseFunc ease);
    // The camera turned and moved to look from the eye at the asked-for look-at point.
    void SetCameraEye(const D3DVECTOR& eye, double time, EaseFunc ease);
    void SetCamera(const SFieldCamera& camera, double time, EaseFunc ease);
    // The asked-for camera (not the one reached so far) kept for RestoreCamera.
    void KeepCamera();
    void RestoreCamera(double time, EaseFunc ease);
    // Drops the queued changes of the channel (kAllFieldChannels: of all).
    void CancelChanges(int32_t channel);
    bool IsWait() const { return !tweens.empty(); }
    void SetCameraShake(float amplitude, double time);

    SFieldEnv kept;
    SFieldEnv target;
    SFieldEnv from;
    float shakeAmplitude = 0.0f;
    double shakeTime = 0.0;
    std::vector<FieldTween> tweens;

private:
    void StepChanges(double dt);
};

class CFieldMap;
// The scenery pieces of the current floor, one reference held on each.
extern std::vector<CFieldMap*> g_FieldSceneryList;

// How long the approach e -> e - e / (speed + 1), one step per 1/60 s, takes
// to bring a difference down to 0.01; negative speeds count as 0.
double CameraApproachTime(float difference, float speed);
