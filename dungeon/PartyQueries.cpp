/*
 * Answers questions about the party from g_BtData. The equipment tests rest on IsWornBy, which
 * looks up the tool a race wears of the item's type and compares ids. IsEquipped asks it for race
 * 0, and the costume and set tests build on that.
 */
#include "dungeon/PartyQueries.h"

#include <algorithm>
#include <iterator>

#include "gamedata/BagAccess.h"
#include "gamedata/BtData.h"
#include "gamedata/PartyFunctions.h"
#include "script/ScriptConstants.h"

namespace {

bool IsWornBy(int32_t itemId, int32_t race)
{
    const int32_t index = g_BtData.FindEquippedTool(ItemTypeOfKind(itemId), race);
    // A negative index means no such tool was found, so it is tested before indexing.
    return index >= 0 && g_BtData.tools[static_cast<size_t>(index)].id == itemId;
}

} // namespace

bool IsEquipped(int32_t itemId) { return IsWornBy(itemId, 0); }

bool PlayerWearsMio() { return IsEquipped(ARMOR_MIO); }

bool IsEquippedByAny(int32_t itemId)
{
    return IsWornBy(itemId, 10) || IsWornBy(itemId, 20) || IsWornBy(itemId, 30);
}

int32_t GetCostumeItem()
{
    // The order decides when two are worn: ARMOR_MIO with SWORD_LEVATEINN returns ARMOR_MIO.
    for (int32_t id : {ARMOR_MIO, ARMOR_SAILOR_K, ARMOR_SAILOR_T, SWORD_MIO, SWORD_LEVATEINN})
        if (IsEquipped(id))
            return id;
    return 0;
}

bool IsCostumeItem(int32_t itemId)
{
    // These are the same five ids that GetCostumeItem tries; a new costume has to go into both.
    return itemId == SWORD_MIO || itemId == SWORD_LEVATEINN || itemId == ARMOR_MIO || itemId == ARMOR_SAILOR_K ||
           itemId == ARMOR_SAILOR_T;
}

// Either sword completes the set, but the disk is required.
bool HasShinkenSet() { return (IsEquipped(SWORD_SHINKEN) || IsEquipped(SWORD_S_SHINKEN)) && IsEquipped(ORNAMENT_DISK); }
bool HasHeroSet() { return HasShinkenSet() && IsEquipped(ARMOR_HERO); }
bool HasMitama() { return IsEquipped(SWORD_MITAMA); }
bool HasMusou() { return IsEquipped(SPEAR_MUSOU); }

void AddMoney(int32_t amount) { BTL_AddMoney(amount); }

int32_t CountToolItems() { return static_cast<int32_t>(g_BtData.tools.size()); }

int32_t FindShortcut(int32_t itemId)
{
    // With duplicates the lowest slot is returned.
    const int32_t* slot = std::find(std::begin(g_BtData.shortcuts), std::end(g_BtData.shortcuts), itemId);
    return slot == std::end(g_BtData.shortcuts) ? -1 : static_cast<int32_t>(slot - std::begin(g_BtData.shortcuts));
}

bool IsEaterRace(int32_t race) { return race == RACE_PRETA || race == RACE_OGRE; }

bool IsConsumable(const ITEMINFO* info)
{
    return info != nullptr && (info->type == ITEMTYPE_FOOD || info->type == ITEMTYPE_DRINK);
}
