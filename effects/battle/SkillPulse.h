// The skill aura (four pulses of a ground ring and a rising flame tube) and
// the god-power beam (a charging tube, then a stream of coloured orbs while
// three tubes snap back).
#pragma once

#include <cstdint>

#include "effects/Emitter.h"
#include "platform/d3d9/D3D9Types.h"
#include "platform/d3dx9/D3DX9Math.h"

namespace efEffect {

class CSkill : public CEmitter {
public:
    CSkill(const D3DXVECTOR3& position, float size, D3DCOLOR rgb);
    // A pulse per 0.15 s crossed; false with the fourth.
    bool Update(double step) override;

    D3DXVECTOR3 m_position;
    float m_size;
    D3DCOLOR m_rgb;
    uint32_t m_pulsesMade = 0;
};

class CGodPower : public CEmitter {
public:
    static constexpr int kOrbs = 24;
    static constexpr int kSnapTubes = 3;
    static const D3DCOLOR kOrbColors[12];

    // `direction` is a unit vector. Makes the charging tube.
    CGodPower(const D3DXVECTOR3& start, const D3DXVECTOR3& direction, float size, bool playSound);
    // Waits 0.4 s, then an orb per 0.02 s and a snap tube per 0.1 s; false
    // once all are out.
    bool Update(double step) override;

    D3DXVECTOR3 m_start;
    D3DXVECTOR3 m_direction;
    float m_size;
    int32_t m_orbsMade = 0;
    int32_t m_snapTubesMade = 0;

private:
    void MakeOrb();
    void MakeSnapTube();
};

} // namespace efEffect

// Plays "ef802"; a size below 3 (or none) is 3.
efEffect::CSkill* SpawnSkillOrange(const D3DXVECTOR3& position, float size);
// Plays "ef107"; a size below 3 (or none) is 3.
efEffect::CSkill* SpawnSkillBlue(const D3DXVECTOR3& position, float size);
// `toward` need not be a unit vector.
efEffect::CGodPower* SpawnGodPower(const D3DXVECTOR3& start, const D3DXVECTOR3& toward);
