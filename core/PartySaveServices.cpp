// The stand-in until the game database installs the party's save block.
#include "core/PartySaveServices.h"

#include "engine/system/ServiceSlot.h"
#include "core/NotBuilt.h"

namespace {

// Lets saving and loading run with no party code installed: the save then consists of the script
// block alone.
class EmptyPartyBlock final : public PartySaveServices {
public:
    bool SaveParty(SaveData*) override
    {
        LogNotBuilt("CBtData::SaveParty");
        return true;
    }
    // Matches SaveParty above, which appends nothing. A save that does carry party bytes is
    // refused here, so LoadGameData stops before resetting the game.
    bool CheckParty(const BYTE*, size_t size) override { return size == 0; }
    bool LoadParty(const BYTE*, size_t) override
    {
        LogNotBuilt("CBtData::LoadParty");
        return true;
    }
};

ServiceSlot<PartySaveServices, EmptyPartyBlock> g_party;

} // namespace

PartySaveServices& GetPartySaveServices() { return g_party.Get(); }
void SetPartySaveServices(PartySaveServices* services) { g_party.Set(services); }
