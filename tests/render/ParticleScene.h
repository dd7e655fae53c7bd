// A recording device behind g_D3DApplication with a camera looking from
// (0, 0, -10) at the origin on an 800 x 600 viewport, the effect camera
// begun, and a fake effect registry: the world particles are tested in.
#pragma once

#include <cstring>
#include <vector>

#include "engine/gfx/D3DTexture.h"
#include "render/EffectCamera.h"
#include "render/ParticleVertices.h"
#include "render/VertexMgr.h"
#include "tests/render/RecordingApplication.h"
#include "tests/support/EffectRegistryScope.h"

class ParticleScene {
public:
    ParticleScene()
    {
        D3DApplication& app = recording.application;
        app.m_eye = {0.0f, 0.0f, -10.0f};
        app.m_target = {0.0f, 0.0f, 0.0f};
        app.m_up = {0.0f, 1.0f, 0.0f};
        const D3DXVECTOR3 eye(app.m_eye), target(app.m_target), up(app.m_up);
        D3DXMATRIX view, projection;
        D3DXMatrixLookAtLH(&view, &eye, &target, &up);
        D3DXMatrixPerspectiveFovLH(&projection, 0.7853982f, 800.0f / 600.0f, 1.0f, 100.0f);
        app.m_view = view;
        app.m_projection = projection;
        app.m_viewport = {0, 0, 800, 600, 0.0f, 1.0f};
        g_EffectCamera->Begin();
    }
    ~ParticleScene()
    {
        registry.ClearAllEffects();
        g_EffectCamera->End();
    }

    RecordingDevice& Device() { return recording.device; }

    // One frame of the registry: update with the step, then draw the layer.
    void Frame(double dt, int32_t layer)
    {
        registry.UpdateAllEffects(dt);
        registry.DrawEffectLayer(layer, 0xFFFFFFFF, false);
    }

    // The screen vertices of a recorded draw.
    static std::vector<ParticleScreenVertex> ScreenVertices(const RecordingDevice::Draw& draw)
    {
        std::vector<ParticleScreenVertex> vertices(draw.vertices.size() / sizeof(ParticleScreenVertex));
        std::memcpy(vertices.data(), draw.vertices.data(), vertices.size() * sizeof(ParticleScreenVertex));
        return vertices;
    }

    // A billboard of half size 1 at the position, opaque white, whole texture.
    static SPrimitiveDesc Description(const D3DXVECTOR3& position, D3DCOLOR color = 0xFFFFFFFF)
    {
        SPrimitiveDesc description;
        description.InitBillboard(position, 1.0f, 1.0f, 0.0f, color, {0.0f, 0.0f, 1.0f, 1.0f});
        return description;
    }

    RecordingApplication recording;
    EffectRegistryScope registry;
};

// A texture object with no device texture behind it: batches tell textures
// apart by the object.
inline D3DTexture* MakeBareTexture()
{
    return new D3DTexture();
}
