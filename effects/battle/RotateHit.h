// The ordinary weapon hit: two bands turning against each other round the
// unit and a stream of wind rings, in six sizes and colours.
#pragma once

#include "effects/Emitter.h"
#include "platform/d3dx9/D3DX9Math.h"

class CBillboard;

namespace efEffect {

class CRotateHit : public CEmitter {
public:
    // Makes both bands at once; a band whose mesh cannot be built is left out.
    CRotateHit(const D3DXVECTOR3& position, float size, D3DCOLOR color);

    // One wind ring per 0.025 s crossed; ends once the time reaches 0.3 s.
    bool Update(double step) override;

    D3DXVECTOR3 m_position;
    float m_size;
    D3DCOLOR m_color;
};

} // namespace efEffect

// A flat quad across the axis (null: lying on the ground) that grows from
// startSize to endSize and fades in and out.
CBillboard* SpawnWindRing(const char* textureName, double lifetime, float startSize, float endSize, float rotation,
                          D3DCOLOR color, int layer, const D3DXVECTOR3& position, const D3DXVECTOR3* axis);

// Each plays its cues, then makes the hit at the position.
efEffect::CRotateHit* SpawnRotateHitCoral(const D3DXVECTOR3& position);
efEffect::CRotateHit* SpawnRotateHitRedM(const D3DXVECTOR3& position);
efEffect::CRotateHit* SpawnRotateHitRedS(const D3DXVECTOR3& position);
efEffect::CRotateHit* SpawnRotateHitRedL(const D3DXVECTOR3& position);
efEffect::CRotateHit* SpawnRotateHitBlue(const D3DXVECTOR3& position);
efEffect::CRotateHit* SpawnRotateHitOrange(const D3DXVECTOR3& position);
