// The thunder storm: lightning strikes every 0.01 s at a new cell of a 6 x 6
// grid of ground cells around the target, each with three bolts, a ball of
// lightning and, on every other strike, a ground ring.
#pragma once

#include <cstdint>

#include "effects/Emitter.h"
#include "platform/d3d9/D3D9Types.h"
#include "platform/d3dx9/D3DX9Math.h"

namespace efEffect {

class CThunder : public CEmitter {
public:
    static constexpr int kCells = 6;

    // `blue` false gives orange rings and "thunder_04" bolts.
    CThunder(const D3DXVECTOR3& centre, float scale, bool blue);
    // One strike per 0.01 s crossed; false with the strike that fills the
    // last free cell.
    bool Update(double step) override;

    D3DXVECTOR3 m_centre;
    float m_scale;
    int32_t m_blue;
    int32_t m_cells[kCells][kCells] = {}; // row, column; 1 = struck
    int32_t m_strikeCount = 1;           // the centre cell counts as struck

private:
    // The ground offset of a free cell, marked struck; a random spot in the
    // circle when no free cell turns up.
    D3DXVECTOR3 NextStrikeOffset();
    void Strike(const D3DXVECTOR3& at);
};

} // namespace efEffect

// A billboard growing from nothing to `finalSize` (SqrtEase) that fades out
// over its last 30 %, drawn over everything; false when it was not added.
bool SpawnGrowingRingSqrt(const D3DXVECTOR3& position, const char* textureName, double lifetime, float finalSize,
                          D3DCOLOR color);
efEffect::CThunder* SpawnThunderS(const D3DXVECTOR3& position);
efEffect::CThunder* SpawnThunderM(const D3DXVECTOR3& position);
efEffect::CThunder* SpawnThunderL(const D3DXVECTOR3& position);
efEffect::CThunder* SpawnThunderOrange(const D3DXVECTOR3& position);
