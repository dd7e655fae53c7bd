// The online services read and change the party in the game's one CBtData.
#include <cstring>

#include "engine/system/ServiceSlot.h"
#include "gamedata/BtData.h"
#include "shell/services/OnlinePartyServices.h"

namespace {

class BtDataOnlineParty final : public OnlinePartyServices {
public:
    StagePosition GetStagePosition() override
    {
        StagePosition position;
        position.stage = g_BtData.stage;
        position.floor = g_BtData.floor;
        position.firstFloor = g_BtData.startFloor;
        position.stageValue = g_BtData.stageParams[1];
        position.player = g_BtData.playerNum;
        return position;
    }
    int GetRescueId() override { return g_BtData.rescueId; }
    void SetRescueId(int id) override { g_BtData.rescueId = id; }
    void CopyBagToLostTools() override { g_BtData.lostTools = g_BtData.tools; }
    void FilterLostTools(const std::function<bool(uint8_t* flags)>& keep) override
    {
        std::vector<BtItem>& lost = g_BtData.lostTools;
        std::erase_if(lost, [&keep](BtItem& item) {
            // The flag word's bytes, lowest first, as saves store them.
            uint8_t bytes[4];
            for (int i = 0; i < 4; ++i)
                bytes[i] = static_cast<uint8_t>(item.flags >> (8 * i));
            const bool kept = keep(bytes);
            item.flags = bytes[0] | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
            return !kept;
        });
    }
    // A collected rescue delivers the lost tools as the gifts waiting for
    // the player.
    void MoveLostToolsToRecovered() override
    {
        g_BtData.gifts = std::move(g_BtData.lostTools);
        g_BtData.lostTools.clear();
    }
    bool HasRecoveredTools() override { return !g_BtData.gifts.empty(); }
};

ServiceSlot<OnlinePartyServices, BtDataOnlineParty> g_onlineParty;

} // namespace

OnlinePartyServices& GetOnlinePartyServices() { return g_onlineParty.Get(); }
void SetOnlinePartyServices(OnlinePartyServices* services) { g_onlineParty.Set(services); }
