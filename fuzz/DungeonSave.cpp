// Feeds bytes to the party block's reader with the dungeon's own blocks
// behind it: the floor map, the units and the stage's scene. An accepted
// block is committed (a floor, its units and a scene may come to life) and
// saved, and the save must read back whole.
#include <cstdint>
#include <cstdlib>

#include "dungeon/DungeonPlayServices.h"
#include "dungeon/stage/StageFunctions.h"
#include "dungeon/unit/BattleUnit.h"
#include "gamedata/BtData.h"
#include "gamedata/PartyBlock.h"
#include "platform/win32/MessageBox.h"

namespace {

int QuietMessageBox(HWND, const char*, const char*, UINT) { return IDOK; }

void InstallTables()
{
    g_BtData = CBtData();
    for (int32_t id : {10, 110, 1010, 8010}) {
        UNITINFO info{};
        info.id = id;
        info.kind = 1;
        g_BtData.units.push_back(info);
    }
    g_BtData.ResetParty();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InstallDungeonServices();
    SetMessageBoxHandler(QuietMessageBox);
    SetModelLoading(false);
    InstallTables();

    PartyBlock block;
    if (ParsePartyBlock(data, size, &block) != nullptr) {
        g_BtData.CommitParty(block);
        SaveData save;
        if (g_BtData.SaveParty(&save) &&
            ParsePartyBlock(save.data.data(), save.data.size(), &block) != save.data.data() + save.data.size())
            std::abort();
    }
    BTL_ReleaseStage();
    DeleteAllUnits();
    return 0;
}
