// Writing the party block (version 7) and taking a parsed block in.
#include <cstring>

#include "engine/system/Log.h"
#include "engine/system/Product.h"
#include "gamedata/BtData.h"
#include "gamedata/DungeonServices.h"
#include "gamedata/PartyBlock.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Messages.h"
#include "core/DialogMode.h"

namespace {

// Appends the four raw bytes of the value in the machine's own byte order.
void Put(SaveData* save, int32_t value) { AppendSaveData(save, &value, sizeof value); }

// The count goes first so that a reader knows how many raw BtItem records follow; an empty list
// writes just a 0. The records are copied as they lie in memory, so a change to BtItem changes the
// format.
void PutItems(SaveData* save, const std::vector<BtItem>& items)
{
    Put(save, static_cast<int32_t>(items.size()));
    AppendSaveData(save, items.data(), items.size() * sizeof(BtItem));
}

// A flag word, then the dungeon's block when the flag is set; false when
// the block could not be written.
bool PutDungeonBlock(SaveData* save, bool present, bool (DungeonServices::*write)(SaveData*))
{
    // An absent block still writes its 0 flag and counts as success, and the writer is not called.
    Put(save, present ? 1 : 0);
    return !present || (GetDungeonServices().*write)(save);
}

void ShowDamageMessage()
{
    // MessageBoxA returns only once the player closes it, so dialog mode spans the whole time the
    // box is up and ends right after.
    SetDialogMode(true);
    MessageBoxA(FindWindowA(kProductKey, nullptr), "データが破損しています。\n正常に動作しない可能性があります。",
                "エラー", MB_OK | MB_ICONERROR);
    SetDialogMode(false);
}

} // namespace

// The order of the writes is the format. A false return leaves everything appended so far in save,
// so the caller has to discard it.
bool CBtData::SaveParty(SaveData* save) const
{
    DungeonServices& dungeon = GetDungeonServices();
    // Ten int32 values, 40 bytes, with the version first.
    const int32_t head[] = {kPartyBlockVersion, floor,        stage,     stageType, stageParams[0],
                            stageParams[1],     playerNum,    highestLevel, maxSpirit, maxTool};
    AppendSaveData(save, head, sizeof head);
    PutItems(save, tools);
    AppendSaveData(save, &player, sizeof player);
    Put(save, turnStep);
    if (!PutDungeonBlock(save, dungeon.HasFloorMap(), &DungeonServices::SaveFloorMap) ||
        !PutDungeonBlock(save, dungeon.HasUnits(), &DungeonServices::SaveUnits))
        return false;
    Put(save, money);
    Put(save, maxStore);
    PutItems(save, store);
    if (!PutDungeonBlock(save, dungeon.HasBattleScene(), &DungeonServices::SaveBattleScene))
        return false;
    AppendSaveData(save, shortcuts, sizeof shortcuts);
    Put(save, static_cast<int32_t>(unidentifiedIds.size()));
    AppendSaveData(save, unidentifiedIds.data(), unidentifiedIds.size() * sizeof(int32_t));
    PutItems(save, gifts);
    Put(save, rescueId);
    PutItems(save, lostTools);
    Put(save, totalTurns);
    return true;
}

// Overwrites just what the block's version carried. A version 5 block, for example, replaces the
// shortcuts but leaves the unidentified ids, gifts and total turns of the running game as they
// were.
void CBtData::CommitParty(const PartyBlock& b)
{
    DungeonServices& dungeon = GetDungeonServices();
    dungeon.ResetBattleState();
    const int32_t v = b.version;
    floor = b.floor;
    stage = b.stage;
    stageType = b.stageType;
    stageParams[0] = b.stageParams[0];
    stageParams[1] = b.stageParams[1];
    playerNum = b.playerNum;
    highestLevel = b.highestLevel;
    maxSpirit = b.maxSpirit;
    maxTool = b.maxTool;
    tools = b.tools;
    player = b.player;
    turnStep = b.turnStep;
    // Takes over the dungeon blocks that the parse left pending, so no other block may be parsed
    // between that parse and this call.
    dungeon.CommitPendingBlocks();
    // The first version carried no more, and its status stays as stored.
    if (v == 1)
        return;
    money = b.money;
    maxStore = b.maxStore;
    store = b.store;
    if (v >= 5)
        std::memcpy(shortcuts, b.shortcuts, sizeof shortcuts);
    if (v >= 6) {
        unidentifiedIds = b.unidentifiedIds;
        // The flag is first cleared on every kind, or kinds unidentified in the running game would
        // stay so after the load. An id without a record is passed over.
        for (ITEMINFO& kind : items)
            kind.flags &= ~kItemUnidentified;
        for (int32_t id : unidentifiedIds) {
            for (ITEMINFO& kind : items) {
                if (kind.id == id) {
                    kind.flags |= kItemUnidentified;
                    break;
                }
            }
        }
        gifts = b.gifts;
        rescueId = b.rescueId;
        lostTools = b.lostTools;
    }
    if (v >= 7)
        totalTurns = b.totalTurns;
    RecalcPlayerStatus(player.race);
    for (const std::string& line : b.damage)
        LogPrintf("%s", line.c_str());
    if (!b.damage.empty())
        ShowDamageMessage();
}

// Parses into a local block first, so a failed parse returns null with the fields of this object
// unchanged.
const BYTE* CBtData::LoadParty(const BYTE* block, size_t size)
{
    PartyBlock parsed;
    const BYTE* end = ParsePartyBlock(block, size, &parsed);
    if (end != nullptr)
        CommitParty(parsed);
    return end;
}
