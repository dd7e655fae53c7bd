/*
 * Starts the effect a request names, either a trap marker or scene particles, and stops it again
 * on destruction. Step moves only the marker forward; the scene particles live in the global
 * g_SceneMgr, so two sources with scene effects would share it.
 */
#include "tools/effectview/EffectSource.h"

#include "effects/SceneParticles.h"
#include "effects/TrapMarker.h"
#include "render/Billboard.h"

namespace {

constexpr uint32_t kSceneMask = 0x80000000u;

} // namespace

EffectSource::EffectSource(const EffectStripRequest& request)
{
    switch (request.source) {
    case EffectStripRequest::kTrap:
        m_marker = SpawnTrapMarker(request.type);
        if (m_marker != nullptr)
            m_marker->SetAlpha(255);
        break;
    case EffectStripRequest::kScene:
        SetSceneMgrInfo(request.type, static_cast<float>(request.speed), static_cast<float>(request.size),
                        request.density, "*");
        SetSceneMgrCamera(0.0, 0.0, 0.0, 0.0);
        StartSceneMgr(true, kSceneMask);
        break;
    // Nothing is started for this source.
    case EffectStripRequest::kKind: break;
    }
}

EffectSource::~EffectSource()
{
    DeleteTrapMarker(m_marker);
    ReleaseSceneMgr();
}

void EffectSource::Step(double step)
{
    if (m_marker == nullptr)
        return;
    // The marker's clock is advanced here by hand, before Update runs with the same step.
    m_marker->m_time += step;
    m_marker->Update(step);
}

int EffectSource::SceneParticles() const
{
    int live = 0;
    // Empty slots and particles whose lowest flag bit is clear are not counted; without a manager
    // the result is 0.
    if (g_SceneMgr != nullptr)
        for (const CBillboard* particle : g_SceneMgr->m_particles)
            live += particle != nullptr && (particle->m_flags & 1) ? 1 : 0;
    return live;
}
