/*
 * Emits black smoke in bursts on a circle round a point. The free EmitSmokeAround passes each call
 * to whatever service sits in the slot; the real one keeps a clock, asks whether a period was
 * crossed and spawns its puffs through SpawnSmokePuff, which is a flame with some settings fixed.
 */
#include "effects/SmokeAround.h"

#include "effects/Emitter.h"
#include "effects/battle/Fire.h"
#include "engine/system/Random.h"
#include "engine/system/ServiceSlot.h"

namespace {

constexpr double kSmokePeriod = 0.1;
constexpr int kPuffPairs = 10;
constexpr D3DCOLOR kSmokeColor = 0x64000000;

class RealSmokeAround final : public SmokeAroundService {
public:
    void EmitSmokeAround(double dt, const D3DXVECTOR3& centre, float radius, float puffSize) override
    {
        // The test looks at the step before this one: the clock as it stands
        // and the step it is given.
        if (EmittedInStep(m_clock, dt, kSmokePeriod) != 0) {
            // The crossing count is only tested against zero, so a long step over several periods
            // still gives one burst of twenty puffs, two at each point.
            for (int pair = 0; pair < kPuffPairs; ++pair) {
                const D3DXVECTOR3 at = centre + RandomDirectionXZ() * radius;
                SpawnSmokePuff(at, 1.0, puffSize, kSmokeColor, 1);
                SpawnSmokePuff(at, 1.0, puffSize, kSmokeColor, 1);
            }
        }
        m_clock += dt;
    }

private:
    double m_clock = 0.0;
};

ServiceSlot<SmokeAroundService, RealSmokeAround> g_smoke;

} // namespace

void EmitSmokeAround(double dt, const D3DXVECTOR3& centre, float radius, float puffSize)
{
    g_smoke.Get().EmitSmokeAround(dt, centre, radius, puffSize);
}

void SetSmokeAroundService(SmokeAroundService* service) { g_smoke.Set(service); }

CBillboard* SpawnSmokePuff(const D3DXVECTOR3& position, double lifetime, float size, D3DCOLOR color, int layer)
{
    return SpawnFlame(position, lifetime, size, color, nullptr, true, 0.0, 1, layer);
}
