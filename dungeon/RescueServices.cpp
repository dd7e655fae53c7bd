/*
 * Holds the rescue service the dungeon asks, with a fallback that answers false to both queries
 * and leaves the caller's record untouched.
 */
#include "dungeon/RescueServices.h"

#include "engine/system/ServiceSlot.h"

namespace {

class NoRescue final : public RescueServices {
public:
    bool QueryRescue(int, RescueRecord*) override { return false; }
    bool SearchRescue(int, int, int, RescueRecord*) override { return false; }
};

ServiceSlot<RescueServices, NoRescue> g_rescue;

} // namespace

RescueServices& GetRescueServices() { return g_rescue.Get(); }
void SetRescueServices(RescueServices* services) { g_rescue.Set(services); }
