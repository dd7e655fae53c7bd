// The marks of a unit catching or losing a status ailment: coloured smoke
// sinking onto it, or crosses and balls rising round it. Each runs 0.7 s in
// the colour its spawn gives.
#pragma once

#include "effects/Emitter.h"
#include "platform/d3dx9/D3DX9Math.h"

namespace efEffect {

// What both marks hold: the pictures they keep loaded, where and in what
// colour.
class CStatusMark : public CEmitter {
public:
    EffectResourceList m_resources;
    D3DXVECTOR3 m_position;
    D3DCOLOR m_color;

protected:
    CStatusMark(const D3DXVECTOR3& position, D3DCOLOR color) : m_position(position), m_color(color) {}
};

class CBatStatus : public CStatusMark {
public:
    // Keeps "smoke_00" loaded and plays its cues.
    CBatStatus(const D3DXVECTOR3& position, D3DCOLOR color);

    // Three smoke puffs per 0.04 s crossed.
    bool Update(double step) override;
};

class CCureStatus : public CStatusMark {
public:
    // Keeps "ball_03" and "cross_00" loaded and plays its cue.
    CCureStatus(const D3DXVECTOR3& position, D3DCOLOR color);

    // A cross and a ball with afterimages per 0.04 s crossed.
    bool Update(double step) override;
};

} // namespace efEffect

efEffect::CBatStatus* SpawnBadStatusGreen(const D3DXVECTOR3& position);
efEffect::CBatStatus* SpawnBadStatusPink(const D3DXVECTOR3& position);
efEffect::CBatStatus* SpawnBadStatusOrange(const D3DXVECTOR3& position);
efEffect::CBatStatus* SpawnBadStatusWhite(const D3DXVECTOR3& position);
efEffect::CBatStatus* SpawnBadStatusPurple(const D3DXVECTOR3& position);
efEffect::CBatStatus* SpawnBadStatusRed(const D3DXVECTOR3& position);
efEffect::CBatStatus* SpawnBadStatusYellow(const D3DXVECTOR3& position);
efEffect::CBatStatus* SpawnBadStatusBlack(const D3DXVECTOR3& position);
efEffect::CCureStatus* SpawnCureStatusWhite(const D3DXVECTOR3& position);
efEffect::CCureStatus* SpawnCureStatusRed(const D3DXVECTOR3& position);
efEffect::CCureStatus* SpawnCureStatusOrange(const D3DXVECTOR3& position);
efEffect::CCureStatus* SpawnCureStatusBlue(const D3DXVECTOR3& position);
efEffect::CCureStatus* SpawnCureStatusPurple(const D3DXVECTOR3& position);
