// The stand-ins used until the game data, the party and the effects install
// their services.
#include "engine/system/ServiceSlot.h"
#include "shell/core/NotBuilt.h"
#include "shell/services/EffectServices.h"
#include "shell/services/GameDataServices.h"
#include "shell/services/OnlinePartyServices.h"

namespace {

class NotBuiltGameData final : public GameDataServices {
public:
    void InitGameData() override { LogNotBuilt("InitGameData"); }
};

class NotBuiltEffects final : public EffectServices {
public:
    void BeginEffectDraw() override { LogNotBuilt("BeginEffectDraw"); }
    void UpdateAllEffects(double) override { LogNotBuilt("UpdateAllEffects"); }
    void DrawEffectLayer(int, int, int) override { LogNotBuilt("DrawEffectLayer"); }
    void EndEffectDraw() override { LogNotBuilt("EndEffectDraw"); }
};

class NotBuiltOnlineParty final : public OnlinePartyServices {
public:
    StagePosition GetStagePosition() override
    {
        LogNotBuilt("GetStagePosition");
        return {};
    }
    int GetRescueId() override { return 0; }
    void SetRescueId(int) override { LogNotBuilt("SetRescueId"); }
    void CopyBagToLostTools() override { LogNotBuilt("CopyBagToLostTools"); }
    void FilterLostTools(const std::function<bool(uint8_t*)>&) override {}
    void MoveLostToolsToRecovered() override { LogNotBuilt("MoveLostToolsToRecovered"); }
    bool HasRecoveredTools() override { return false; }
};

ServiceSlot<GameDataServices, NotBuiltGameData> g_gameData;
ServiceSlot<OnlinePartyServices, NotBuiltOnlineParty> g_onlineParty;
ServiceSlot<EffectServices, NotBuiltEffects> g_effects;

} // namespace

GameDataServices& GetGameDataServices() { return g_gameData.Get(); }
void SetGameDataServices(GameDataServices* services) { g_gameData.Set(services); }
EffectServices& GetEffectServices() { return g_effects.Get(); }
void SetEffectServices(EffectServices* services) { g_effects.Set(services); }
OnlinePartyServices& GetOnlinePartyServices() { return g_onlineParty.Get(); }
void SetOnlinePartyServices(OnlinePartyServices* services) { g_onlineParty.Set(services); }
