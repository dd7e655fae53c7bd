// The field environment of a dungeon map: background and sky, camera ranges
// and start camera, perspective, one directional light, ambient colour,
// fog, shadow, shadow-map and glare values. Read from the map's "_env" text;
// angles are kept in radians, colours as ARGB words.
#pragma once

#include <cstdint>
#include <string>

#include "platform/d3d9/D3D9Types.h"

// A camera of the field: it looks at the target from `distance` away, turned
// by pitch about x, then by yaw about y (radians).
struct SFieldCamera {
    D3DVECTOR target;
    float yaw;
    float pitch;
    float distance;
};

struct SFieldEnv {
    SFieldEnv();

    // Applies the keys of the file over the current values (nothing is reset
    // first). False when the file is missing (nothing logged) or a key is
    // bad (logged; the keys before it stay applied).
    bool Load(const char* path);

    // Sets camera, perspective, light, ambient, specular and fog on the
    // device, in this order (render/field/FieldEnvApply.cpp).
    void Apply() const;
    // The look-at of the current camera, shaken by the camera shake.
    void ApplyFieldCamera() const;
    void ApplyFieldLight() const;
    void ApplyFieldAmbient() const;
    // Fog start and end follow the camera's zoom away from the fog
    // reference distance, never below 0.
    void ApplyFieldFog() const;
    SFieldCamera CurrentCamera() const;
    // Turns and moves the camera (null: the current one) so that it looks at
    // its target from the eye; the target stays.
    void SetCameraEye(const D3DVECTOR& eye, SFieldCamera* camera = nullptr);
    // Each component into the camera position range.
    void ClampCameraPosition(D3DVECTOR* position) const;
    // Null when no sky image is named.
    const char* SkyImageName() const;

    std::string backgroundImage;
    float backgroundScaleU = 1.0f;
    float backgroundScaleV = 1.0f;
    D3DCOLOR backgroundColor = 0;
    int32_t backgroundForm = 0; // 0 flat, 1 pipe, 2 sphere, 3 landscape
    float landscapeHeight = 0.0f;
    std::string skyImage;
    // The sky plane: half-width in x, height, half-depth in z, texture repeat.
    float skyPlane[4] = {1000.0f, 100.0f, 1000.0f, 9.0f};
    float skyScrollU = 0.0f;
    float skyScrollV = 0.0f;
    // The glare pass runs only when both integers are non-zero: the number
    // of ray directions (below 2 a halo) and of steps along each.
    int32_t glareInteger1 = 0;
    int32_t glareInteger2 = 0;
    float glareReal3 = 0.0f;
    float glareReal1 = 0.0f;
    float glareReal2 = 0.0f;
    float cameraShake = 0.0f;
    D3DVECTOR cameraPositionMin;
    float cameraYawMin = 0.0f;
    float cameraPitchMin = 0.34906584f;
    float cameraDistanceMin = 80.0f;
    D3DVECTOR cameraPositionMax;
    float cameraYawMax = 6.2831855f;
    float cameraPitchMax = 0.69813168f;
    float cameraDistanceMax = 240.0f;
    float cameraSpeeds[6] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    D3DVECTOR cameraOffset{};
    D3DVECTOR cameraTarget{};
    float cameraYaw = 0.0f;
    float cameraPitch = 0.34906584f;
    float cameraDistance = 80.0f;
    float fieldOfView = 0.19634955f;
    float aspect; // the screen's at construction
    float nearZ = 1.0f;
    float farZ = 2000.0f;
    int32_t lightOn = 0;
    D3DLIGHT9 light;
    D3DCOLOR ambientColor = 0xFF000000;
    int32_t specularOn = 0;
    int32_t fogOn = 0;
    D3DCOLOR fogColor = 0;
    float fogStart = 0.0f;
    float fogEnd = 0.0f;
    float fogReferenceDistance = 0.0f;
    float shadowValue1 = 0.0f;
    float shadowValue2 = 0.0f;
    float shadowValue3 = 0.1f;
    // The shadow-map pass runs only when value 1 is non-zero.
    float shadowMapValue1 = 0.0f;
    float shadowMapValue2 = 0.0f;
    float lightIntensity = 1.0f;
};

// The environment of the current floor.
extern SFieldEnv g_FieldEnv;

// Where the camera's eye stands.
D3DVECTOR CameraEyePosition(const SFieldCamera& camera);

// The width / height of the screen setting.
float ScreenAspect();
