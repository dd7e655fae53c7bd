// The ice spell: wind rings swirl on the ground while 25 crystals shoot out
// of the target in a fixed hemisphere of directions, grow, hold and at 0.8 s
// shatter into flying fragments and twinkling crosses.
#pragma once

#include <array>
#include <cstdint>

#include "effects/Emitter.h"
#include "platform/d3d9/D3D9Types.h"
#include "platform/d3dx9/D3DX9Math.h"
#include "render/Easing.h"

class CBBAfter;
class CPrimitive;

namespace efEffect {

class CGlaciation : public CEmitter {
public:
    static constexpr int kCrystalCount = 25;

    // Plays the freezing cues.
    CGlaciation(const D3DXVECTOR3& centre, float size);
    // Wind rings every 0.1 s for 0.6 s, a crystal every 0.01 s until all 25
    // are made; false once they are and the clock reaches 0.8 s.
    bool Update(double step) override;

    EffectResourceList m_resources;
    D3DXVECTOR3 m_centre;
    float m_size;
    uint32_t m_crystalsMade = 0;

private:
    void SpawnWind();
    void SpawnCrystal();
};

} // namespace efEffect

// The unit vectors crystal n grows along: straight up first, then rings of
// 3, 6 and 9 lower and lower, the last 6 level with the ground.
const std::array<D3DXVECTOR3, efEffect::CGlaciation::kCrystalCount>& CrystalDirections();

// A "wind_00" quad lying flat with depth testing, growing from the start to
// the end size (SqrtEase) while it spins at a steady random rate either
// way; null when it was not added.
CPrimitive* SpawnSpinningWindRing(const D3DXVECTOR3& position, double lifetime, float startSize, float endSize,
                                  D3DCOLOR color, int layer);
// An afterimage billboard flying from the position `distance` units in a
// random direction (SqrtEase), its alpha rising to the colour's along the
// curve or, without one, along two, three or four humps chosen at random;
// null when it was not added.
CBBAfter* SpawnIceCross(const char* textureName, double lifetime, float size, float distance, D3DCOLOR color,
                        EaseFunc alphaCurve, const D3DXVECTOR3& position);

efEffect::CGlaciation* SpawnGlaciationS(const D3DXVECTOR3& position);
efEffect::CGlaciation* SpawnGlaciationL(const D3DXVECTOR3& position);
