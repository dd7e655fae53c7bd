// The critical hit: a charge-up, then two firings of slash, ring, flashes
// and a ball burst, the second flatter and larger than the first.
#pragma once

#include "effects/Emitter.h"
#include "platform/d3dx9/D3DX9Math.h"

namespace efEffect {

class CCriticalHit : public CEmitter {
public:
    CCriticalHit(const D3DXVECTOR3& position, float scale, D3DCOLOR slashColor, D3DCOLOR flashColor);
    // Fires in the updates that carry the clock across 0.01 s and 0.15 s;
    // ends with the second firing.
    bool Update(double step) override;

    EffectResourceList m_resources;
    D3DXVECTOR3 m_position;
    float m_scale;
    D3DCOLOR m_slashColor;
    D3DCOLOR m_flashColor;
    int m_firingCount = 0;

private:
    void Fire();
};

} // namespace efEffect

// "ef933"; a blue slash and flash.
efEffect::CCriticalHit* SpawnCriticalHitBlue(const D3DXVECTOR3& position);
// "sb023", "sb024"; red.
efEffect::CCriticalHit* SpawnCriticalHitRed(const D3DXVECTOR3& position);
// "sb021", "sb023", "ef073"; an orange slash with a red flash.
efEffect::CCriticalHit* SpawnCriticalHitOrange(const D3DXVECTOR3& position);
