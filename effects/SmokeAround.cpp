#include "effects/SmokeAround.h"

#include "core/NotBuilt.h"
#include "engine/system/ServiceSlot.h"

namespace {

class NotBuiltSmokeAround final : public SmokeAroundService {
public:
    void EmitSmokeAround(double, const D3DXVECTOR3&, float, float) override { LogNotBuilt("EmitSmokeAround"); }
};

ServiceSlot<SmokeAroundService, NotBuiltSmokeAround> g_smoke;

} // namespace

void EmitSmokeAround(double dt, const D3DXVECTOR3& centre, float radius, float puffSize)
{
    g_smoke.Get().EmitSmokeAround(dt, centre, radius, puffSize);
}

void SetSmokeAroundService(SmokeAroundService* service) { g_smoke.Set(service); }
