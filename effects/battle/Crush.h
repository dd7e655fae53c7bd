// The crushing blow: a block squashed flat by the blow, debris thrown out
// at the impact, then the block breaking apart and fading. It draws its
// model itself on layer 0.
#pragma once

#include "effects/Emitter.h"
#include "platform/d3dx9/D3DX9Math.h"

class D3DObject;

namespace efEffect {

class CCrush : public CEffect {
public:
    // The ground ring, three model bands and (with playSounds) two sounds.
    CCrush(const D3DXVECTOR3& position, const D3DXVECTOR3& size, bool playSounds);
    // Releases the model.
    ~CCrush() override;
    // Runs the model's clock once it breaks; releases the model and ends at
    // 2.45 s whether or not the effect was drawn, or at once without a model.
    bool Update(double step) override;
    // Squashes and draws the model; throws debris at the impact and shatters
    // the model 0.8 s later.
    bool Draw() override;

    EffectResourceList m_resources;
    double m_impactTime = 0.15;
    D3DXVECTOR3 m_position;
    D3DXVECTOR3 m_size;
    D3DObject* m_model = nullptr;
    double m_clock = 0.0; // the model's animation, from the break on
    bool m_debrisThrown = false;
    bool m_broken = false;
    bool m_playSounds;

private:
    void ThrowDebris(int count);
    void ReleaseTheModel();
};

} // namespace efEffect

// A blow of size (2, 4, 2) one unit below the position, with the
// "crush_break" model.
efEffect::CCrush* SpawnCrush(const D3DXVECTOR3& position);
