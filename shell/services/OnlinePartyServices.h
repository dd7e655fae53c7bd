// What the online services read and change of the party state: the stage
// being played (sent with rescue requests and maze reports) and the rescue
// request with the tools lost along with it.
#pragma once

#include <cstdint>
#include <functional>

struct StagePosition {
    int stage = 0;      // one of the STAGE_ values
    int floor = 0;      // the current floor
    int firstFloor = 0; // the stage's first floor
    int stageValue = 0; // the second stage parameter: 2 on a boss stage
    int player = 0;     // the player value a rescue request carries
};

class OnlinePartyServices {
public:
    virtual ~OnlinePartyServices() = default;

    virtual StagePosition GetStagePosition() = 0;
    // The request waiting for rescue; 0 for none.
    virtual int GetRescueId() = 0;
    virtual void SetRescueId(int id) = 0;
    // The lost tools become a copy of the bag's items.
    virtual void CopyBagToLostTools() = 0;
    // Calls `keep` with each lost tool's four flag bytes, which it may
    // change; a tool it answers false for is removed.
    virtual void FilterLostTools(const std::function<bool(uint8_t* flags)>& keep) = 0;
    // The recovered tools become a copy of the lost tools, which are emptied.
    virtual void MoveLostToolsToRecovered() = 0;
    virtual bool HasRecoveredTools() = 0;
};

OnlinePartyServices& GetOnlinePartyServices();
void SetOnlinePartyServices(OnlinePartyServices* services);
