// The camera of one effect drawing pass: angles, vectors, screen scale,
// viewport constants and view-projection, taken from the device's stored
// look-at and matrices when the pass begins.
#pragma once

#include <cstdint>

#include "platform/d3dx9/D3DX9Math.h"
#include "render/FogState.h"

class D3DTexture;

struct EffectCamera {
    // Captures fog, viewport constants and Update; the camera is valid.
    bool Begin();
    // False when not valid; else ends the pass.
    bool End();
    // Recomputes angles, vectors, scale and view-projection.
    void Update();
    void ReleaseTextures();

    uint8_t valid = 0;
    uint8_t passFlag = 0;
    FogState fog;
    float yaw = 0.0f;
    float pitch = 0.0f;
    float roll = 0.0f; // always 0
    D3DXVECTOR3 forward{0.0f, 0.0f, 1.0f};
    D3DXVECTOR3 side{1.0f, 0.0f, 0.0f}; // up x forward, not normalised
    float distance = 0.0f;
    D3DXMATRIX viewProjection{};
    float screenScale = 0.0f;
    float halfWidth = 0.0f;
    float halfHeight = 0.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    D3DTexture* texture = nullptr;
};

extern EffectCamera* g_EffectCamera;

// Pixels per world unit at depth 1; null arguments are the device's
// current projection and viewport. Always finite: 0 for a projection that
// maps nothing to the screen.
float GetScreenScale(const D3DXMATRIX* projection, const D3DVIEWPORT9* viewport);
