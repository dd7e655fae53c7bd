#include "dungeon/menu/MenuRules.h"

#include "dungeon/PartyQueries.h"
#include "dungeon/unit/BattleUnit.h"
#include "gamedata/BtData.h"
#include "script/ScriptConstants.h"

bool IsSkillSealed()
{
    return g_PlayerUnit != nullptr && g_PlayerUnit->Counter(kCounterSilence) != 0;
}

uint32_t EquipRightOf(int32_t race)
{
    switch (race) {
    case 10: return kItemEquipable10;
    case 20: return kItemEquipable20;
    case 30: return kItemEquipable30;
    default: return 0;
    }
}

bool IsWorn(const BtItem& item)
{
    return item.Has(kItemEquipMarks);
}

bool PairingForbids(int32_t itemId)
{
    if (itemId == SWORD_MIO || itemId == SWORD_LEVATEINN)
        return IsEquipped(ARMOR_SAILOR_K);
    if (itemId == ARMOR_SAILOR_K)
        return IsEquipped(SWORD_MIO) || IsEquipped(SWORD_LEVATEINN);
    return false;
}

bool IsTargetCard(int32_t itemId)
{
    return itemId == CARD_JUDG || itemId == CARD_DISCURSE || itemId == CARD_REFINE;
}

bool SkillSparesOwnCell(int32_t skillId)
{
    const SKILLINFO* skill = g_BtData.FindSkillInfo(skillId);
    return skill != nullptr && (skill->shape == 2 || skill->shape == 4 || skill->shape == 6);
}
