/*
 * Keeps the shared registry in a service slot and supplies the object used until one is set, which
 * leaves an effect's index and registered flag untouched and reports every layer as empty.
 */
#include "render/EffectRegistry.h"

#include "engine/system/ServiceSlot.h"
#include "core/NotBuilt.h"

namespace {

class NotBuiltEffectRegistry final : public EffectRegistry {
public:
    void Register(CEffect*, int32_t) override { LogNotBuilt("EffectRegistry"); }
    void Unregister(CEffect*) override {}
    int32_t LiveCount(int32_t) const override { return 0; }
};

ServiceSlot<EffectRegistry, NotBuiltEffectRegistry> g_registry;

} // namespace

EffectRegistry& GetEffectRegistry() { return g_registry.Get(); }
void SetEffectRegistry(EffectRegistry* registry) { g_registry.Set(registry); }
