// The stand-ins used until the game data and the effects install their
// services.
#include "engine/system/ServiceSlot.h"
#include "core/NotBuilt.h"
#include "shell/services/EffectServices.h"
#include "shell/services/GameDataServices.h"

namespace {

// Lets the program run without game data: the call is logged, but no tables are loaded and no
// party is reset.
class NotBuiltGameData final : public GameDataServices {
public:
    void InitGameData() override { LogNotBuilt("InitGameData"); }
};

// Each call only logs its name, so nothing is updated or drawn.
class NotBuiltEffects final : public EffectServices {
public:
    void BeginEffectDraw() override { LogNotBuilt("BeginEffectDraw"); }
    void UpdateAllEffects(double) override { LogNotBuilt("UpdateAllEffects"); }
    void DrawEffectLayer(int, int, int) override { LogNotBuilt("DrawEffectLayer"); }
    void EndEffectDraw() override { LogNotBuilt("EndEffectDraw"); }
};

ServiceSlot<GameDataServices, NotBuiltGameData> g_gameData;
ServiceSlot<EffectServices, NotBuiltEffects> g_effects;

} // namespace

GameDataServices& GetGameDataServices() { return g_gameData.Get(); }
void SetGameDataServices(GameDataServices* services) { g_gameData.Set(services); }
EffectServices& GetEffectServices() { return g_effects.Get(); }
void SetEffectServices(EffectServices* services) { g_effects.Set(services); }
