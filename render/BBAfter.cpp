/*
 * Watches for a step that crosses an interval boundary and then adds a plain CBillboard copied
 * from this one.
 */
#include "render/BBAfter.h"

#include <cmath>

#include "engine/gfx/D3DTexture.h"
#include "render/VertexMgr.h"

bool CBBAfter::Update(double step)
{
    if (!CBillboard::Update(step))
        return false;
    if (m_afterimageInterval == 0.0)
        return true;
    // With an interval of 0.5, a step of 0.2 ending at 1.1 goes from 1.8 to 2.2 intervals, so a
    // copy is made.
    if (std::trunc((m_elapsed - step) / m_afterimageInterval) != std::trunc(m_elapsed / m_afterimageInterval))
        return SpawnAfterimage();
    return true;
}

bool CBBAfter::SpawnAfterimage()
{
    const double lifetime = m_lifetime;
    m_lifetime = m_afterimageLifetime;
    auto* copy = new CBillboard(*this);
    m_lifetime = lifetime;
    copy->m_flags &= ~(kEffectRegistered | kEffectKept);
    // The copy shares the texture pointer and its destructor releases it, so it needs a reference
    // of its own.
    if (copy->m_texture != nullptr)
        ++copy->m_texture->m_references;
    copy->m_elapsed = 0.0;
    if (AddBillboard(copy, false) != nullptr) {
        copy->m_initial.billboard.position = copy->m_current.billboard.position;
        copy->m_positionTrack.function = SkipTrack;
    }
    return true;
}
