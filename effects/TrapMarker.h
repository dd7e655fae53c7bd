// The glowing marker a trap unit is drawn as instead of a model. A marker
// is not in the effect registry: its unit owns it, advances its time, calls
// its Update every frame and feeds it position, size and alpha through the
// setters. The particles it emits belong to the effect layers as usual.
#pragma once

#include <cstdint>

#include "effects/Emitter.h"
#include "platform/d3dx9/D3DX9Math.h"
#include "render/Effect.h"

namespace efEffect {

// What both kinds of marker share: the setters the unit drives, the
// pictures kept loaded and the particles' alpha.
class CTrapMarker : public CEffect {
public:
    void SetPosition(const float* position) override;
    void SetSize(float size) override;
    void SetColor(uint32_t color) override;
    // 0 stops emission; the clock keeps running.
    void SetAlpha(uint32_t alpha) override;

    EffectResourceList m_textures;
    D3DXVECTOR3 m_position{0.0f, 0.0f, 0.0f};
    float m_size = 1.0f;
    D3DCOLOR m_color;
    int32_t m_alpha = 255;

protected:
    // Unregistered (register mode 0); the picture stays loaded while it lives.
    CTrapMarker(D3DCOLOR color, const char* textureName);
    // The colour's alpha scaled by the marker's alpha, 0..255.
    uint32_t ParticleAlpha() const;
};

// Rings, a growing circle and rising balls, with crossed sparks for one type.
class CTrap final : public CTrapMarker {
public:
    CTrap(D3DCOLOR color, bool sparks);
    bool Update(double step) override;

    int32_t m_particleLayer;
    uint8_t m_sparks;

private:
    void EmitRing();
    void EmitCircle();
    void EmitBall();
    void EmitSpark();
};

// Grey smoke rising around the marker: a marker type without a look.
class CSmokeTest final : public CTrapMarker {
public:
    CSmokeTest(D3DCOLOR color, double rate);
    bool Update(double step) override;

    double m_rate;
};

} // namespace efEffect

// The marker of the type (10000-10005 a CTrap, any other grey smoke) at the
// origin with size 1, or null.
CEffect* SpawnTrapMarker(int32_t markerType);
// Deletes the marker; null is allowed.
void DeleteTrapMarker(CEffect* marker);
