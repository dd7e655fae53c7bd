/*
 * Lets scripts read and change the one running game, g_BtData, through plain functions. Simple
 * ones touch a field or pass the call on; the others keep limits, such as money within its range
 * and capacities that do not shrink. Functions that add an item build it first and store it only
 * when its kind has a record, so a bad id from a script changes nothing. They report no failure to
 * the script, which has to ask for counts to see the result.
 */
#include "gamedata/PartyFunctions.h"

#include <algorithm>
#include <climits>

#include "gamedata/BtData.h"

namespace {

constexpr int64_t kMaxMoney = 99999999;

// Takes 64 bits so that callers can pass a sum beyond int32; -50 becomes 0 and 100000500 becomes
// 99999999.
int32_t ClampMoney(int64_t money) { return static_cast<int32_t>(std::clamp<int64_t>(money, 0, kMaxMoney)); }

// A new identified stack of the kind as the scripts make them; false (with
// a log line) for a kind without a record.
bool NewStack(int id, int count, BtItem* item)
{
    *item = BtItem{};
    if (!item->InitItem(id, 0, 0, count))
        return false;
    item->flags &= ~kItemUnidentified;
    return true;
}

} // namespace

const char* BTL_GetStageName() { return g_BtData.GetStageName(); }
void BTL_InitAllData() { g_BtData.ResetParty(); }
// The total is not part of what ResetParty resets, so BTL_InitAllData alone keeps it.
void BTL_ResetGameData() { g_BtData.totalTurns = 0; }
void BTL_SetStartFloor(int floor) { g_BtData.startFloor = floor; }
int BTL_GetFloor() { return g_BtData.floor; }
void BTL_SetFloor(int floor) { g_BtData.floor = floor; }
int BTL_GetStage() { return g_BtData.stage; }
void BTL_SetStage(int stage) { g_BtData.stage = stage; }
int BTL_GetStageType() { return g_BtData.stageType; }
void BTL_SetStageType(int stageType) { g_BtData.stageType = stageType; }
int BTL_GetPlayerNum() { return g_BtData.playerNum; }
void BTL_SetPlayerNum(int number) { g_BtData.playerNum = number; }
int BTL_GetPlayerRace() { return g_BtData.player.race; }
int BTL_GetMoney() { return g_BtData.money; }
void BTL_SetMoney(int money) { g_BtData.money = ClampMoney(money); }
// Summed in 64 bits: a large gain must not wrap into a loss.
void BTL_AddMoney(int money) { g_BtData.money = ClampMoney(static_cast<int64_t>(g_BtData.money) + money); }
int BTL_GetMaxTool() { return g_BtData.maxTool; }
// Capacity only grows here: with 13 in place, a count of 10 changes nothing and 20 raises it to
// 20.
void BTL_SetMaxTool(int count) { g_BtData.maxTool = std::max(g_BtData.maxTool, count); }
int BTL_GetMaxStore() { return g_BtData.maxStore; }
void BTL_SetMaxStore(int count) { g_BtData.maxStore = std::max(g_BtData.maxStore, count); }
int BTL_GetMaxSpirit() { return g_BtData.maxSpirit; }
int BTL_GetStoreCount() { return g_BtData.CountStoreItems(); }
int BTL_GetToolCount() { return static_cast<int>(g_BtData.tools.size()); }
int BTL_GetGiftCount() { return g_BtData.CountGiftItems(); }
int BTL_GetTotalTurn() { return g_BtData.totalTurns; }
int BTL_GetPlayerLevel() { return g_BtData.player.level; }

void BTL_ResetItem() { g_BtData.ResetItems(); }
void BTL_SetQuestionItem() { g_BtData.SetQuestionItems(); }

void BTL_LostItem(bool flag) { g_BtData.LoseItems(flag); }

void BTL_AddEquipment(int id, int level, bool equip)
{
    if (g_BtData.IsToolFull())
        return;
    BtItem item{};
    if (!item.InitItem(id, 0, level, 1))
        return;
    item.flags &= ~kItemUnidentified;
    g_BtData.tools.push_back(item);
    // The new item was just appended, so its index is the last one.
    if (equip)
        g_BtData.EquipTool(static_cast<int32_t>(g_BtData.tools.size()) - 1);
}

void BTL_AddItem(int id, int count)
{
    BtItem item;
    if (!g_BtData.IsToolFull() && NewStack(id, count, &item))
        g_BtData.tools.push_back(item);
}

// Takes count pieces across as many entries as needed: 5 from entries of 3 and 4 takes 3, then 2.
// It stops early when the bag runs out, and a negative count takes every entry that FindTool
// returns.
void BTL_SubItem(int id, int count)
{
    int n = count;
    while (n != 0) {
        const int32_t index = g_BtData.FindTool(id, false, false);
        if (index < 0)
            break;
        // n stays negative, so the loop ends only when FindTool finds nothing more; each call must
        // therefore remove its entry.
        if (n < 0) {
            g_BtData.TakeToolItem(index, -1);
        } else {
            // Never more than n, so n reaches exactly 0 and cannot slip into the negative case.
            const int32_t taken = std::min(n, g_BtData.tools[static_cast<size_t>(index)].Pieces());
            g_BtData.TakeToolItem(index, taken);
            n -= taken;
        }
    }
    // Passes the current race, so the status is worked out again without a change of race. This
    // runs even when nothing was taken.
    g_BtData.RecalcPlayerStatus(g_BtData.player.race);
}

// A full storehouse grows by one to fit the stack, from 30 to 31 for example, and the INT_MAX test
// keeps that step from overflowing. The stack is built first, so an unknown id does not raise the
// capacity.
void BTL_AddStoreItem(int id, int count)
{
    BtItem item;
    if (!NewStack(id, count, &item))
        return;
    if (g_BtData.IsStoreFull() && g_BtData.maxStore != INT_MAX)
        ++g_BtData.maxStore;
    g_BtData.AddStoreItem(item);
}

bool BTL_ToolToStore() { return g_BtData.MoveToolsToStore(); }

int BTL_GetItemCount(int id) { return g_BtData.CountStoreItem(id, false) + g_BtData.CountToolItem(id, false); }
int BTL_GetToolItemCount(int id) { return g_BtData.CountToolItem(id, false); }

const char* BTL_GetEquipName(int race, int itemType)
{
    // FindEquippedTool takes the item type first and the race second, the reverse of this
    // function's own parameters.
    const int32_t index = g_BtData.FindEquippedTool(itemType, race);
    if (index < 0)
        return "なし";
    return GetEquipSummary(g_BtData.tools[static_cast<size_t>(index)]);
}

void BTL_ResetStatus(bool flag) { g_BtData.ResetStatus(flag); }
// The race is handed to the recalculation, not assigned here.
void BTL_SetPlayerRace(int race) { g_BtData.RecalcPlayerStatus(race); }
