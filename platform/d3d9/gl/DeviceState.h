// Everything a Direct3D 9 device remembers between calls: the states,
// transforms, lights, material and viewport as the application set them.
#pragma once

#include <array>
#include <vector>

#include "platform/d3d9/D3D9States.h"
#include "platform/d3d9/D3D9Types.h"

namespace platform::d3d9 {

struct LightSlot {
    D3DLIGHT9 light;
    bool enabled = false;
};

struct DeviceState {
    std::array<DWORD, kD3DRenderStateCount> renderStates{};
    std::array<std::array<DWORD, kD3DTextureStageStateCount>, kD3DMaxTextureStages> stageStates{};
    std::array<std::array<DWORD, kD3DSamplerStateCount>, kD3DMaxSamplers> samplerStates{};
    D3DMATRIX world;
    D3DMATRIX view;
    D3DMATRIX projection;
    std::array<D3DMATRIX, kD3DMaxTextureStages> textureMatrices;
    // Indexed by the light's number; grows as lights are set.
    std::vector<LightSlot> lights;
    D3DMATERIAL9 material{};
    D3DVIEWPORT9 viewport{};
    RECT scissor{};
    // User clip planes (a, b, c, d) in world space.
    std::array<std::array<float, 4>, kD3DMaxUserClipPlanes> clipPlanes{};

    // The defaults of a new (or reset) device. zEnable follows the automatic
    // depth buffer.
    void SetDefaults(bool zEnable, UINT width, UINT height);

    float RenderStateFloat(D3DRENDERSTATETYPE state) const;
};

// The light a device uses for a number that was enabled without being set.
D3DLIGHT9 DefaultLight();

} // namespace platform::d3d9
