// Equipping, the equipment preview, and the player's status with what the
// player wears.
#include "gamedata/BagAccess.h"
#include "gamedata/DungeonServices.h"
#include "script/ScriptConstants.h"

namespace {

// The right to wear an item, by character.
uint32_t EquipRightOf(int32_t race)
{
    switch (race) {
    case 10: return kItemEquipable10;
    case 20: return kItemEquipable20;
    default: return kItemEquipable30;
    }
}

// What equipment adds to and multiplies the player's values.
struct EquipmentSums {
    double add[4] = {0, 0, 0, 0}; // HP, attack, defence, third
    double scale[4] = {1, 1, 1, 1};
    uint32_t flags = 0;

    void Add(const BtItem& item)
    {
        // Flags count even for an item without an ITEMINFO record, which gives no bonuses.
        flags |= item.flags;
        const ITEMINFO* kind = g_BtData.FindItemInfo(item.id);
        if (kind == nullptr)
            return;
        // Indices follow StatusValue: the plain slots add, the maximum and base slots multiply. An
        // item that multiplies nothing needs 1 there, since a 0 wipes out the unit's own value.
        static const int kAdded[4] = {2, 4, 5, 6};
        static const int kScaled[4] = {9, 11, 12, 13};
        for (int i = 0; i < 4; ++i) {
            add[i] += kind->param.values[kAdded[i]];
            scale[i] *= kind->param.values[kScaled[i]];
        }
        // In double: a refine from a save may lie at the int32 limit.
        const double refine = double(item.refine) + (item.Has(kItemRareCritical) ? 5 : 0);
        if (kind->type == ITEMTYPE_WEAPON)
            add[1] += refine;
        else if (kind->type == ITEMTYPE_ARMOR)
            add[2] += refine;
    }
};

} // namespace

// Searches only the bag, not floorItem, and returns the first match or -1.
int32_t CBtData::FindEquippedTool(int32_t itemType, int32_t race) const
{
    const uint32_t mark = BagEquipMarkOf(race == 0 ? player.race : race);
    for (size_t i = 0; i < tools.size(); ++i) {
        if (tools[i].Has(mark) && ItemTypeOfKind(tools[i].id) == itemType)
            return static_cast<int32_t>(i);
    }
    return -1;
}

bool CBtData::IsEquipCursed(int32_t itemType, int32_t race) const
{
    const int32_t index = FindEquippedTool(itemType, race);
    return index >= 0 && tools[static_cast<size_t>(index)].Has(kItemCursed);
}

// Works as a toggle: a piece the player already wears is taken off. The returned copy shows the
// entry after the change.
BtItem CBtData::EquipTool(int32_t index)
{
    if (GetToolItem(index) == nullptr)
        return BtItem{};
    IdentifyItem(index);
    BtItem* target = GetToolItem(index);
    if (target->Has(kItemTakesPiece))
        --target->count;
    const int32_t race = player.race;
    const uint32_t mark = BagEquipMarkOf(race);
    const int32_t worn = FindEquippedTool(ItemTypeOfKind(target->id), race);
    // When the target is itself the worn piece, its mark must stay, so that the XOR below clears
    // it instead of setting it.
    if (worn >= 0 && worn != index)
        tools[static_cast<size_t>(worn)].flags &= ~mark;
    if (target->Has(EquipRightOf(race))) {
        const bool wasWorn = target->Has(mark);
        target->flags ^= mark;
        // For race 10 and a piece marked 0x2000, the XOR gives 0x3000 and this leaves 0x1000.
        if (!wasWorn)
            target->flags &= ~(kItemEquipMarks & ~mark); // it changes hands
        RecalcPlayerStatus(race);
        const ITEMINFO* kind = FindItemInfo(target->id);
        if (!wasWorn && kind != nullptr && (kind->flags & kItemCursed) != 0)
            target->flags |= kItemCursed;
    }
    // Copied before the cleanup, which may erase this entry or shift it, so target must not be
    // read afterwards.
    const BtItem result = *target;
    RemoveEmptyEntries(&tools);
    return result;
}

bool CBtData::PreviewEquipStatus(int32_t index, double out[7])
{
    BtItem* target = GetToolItem(index);
    if (target == nullptr)
        return false;
    // RecalcPlayerStatus reads the live bag and writes the live status, so the trial runs on them
    // and these copies put the values, floor item and bag back.
    const BtParamBlock savedParam = player.param;
    const BtItem savedFloorItem = floorItem;
    const std::vector<BtItem> savedBag = tools;

    const uint32_t mark = BagEquipMarkOf(player.race);
    if (target->Has(mark)) {
        target->flags &= ~kItemEquipMarks;
    } else {
        const int32_t type = ItemTypeOfKind(target->id);
        if (type >= ITEMTYPE_WEAPON && type <= ITEMTYPE_ORNAMENT) {
            for (BtItem& item : tools) {
                if (item.Has(mark) && ItemTypeOfKind(item.id) == type)
                    item.flags &= ~kItemEquipMarks;
            }
        }
        // All three marks are set, so the recalculation finds its own among them; the restored bag
        // drops them again.
        target->flags |= kItemEquipMarks;
    }
    RecalcPlayerStatus(player.race);
    for (int i = 0; i < 7; ++i)
        out[i] = player.param.values[i];

    player.param = savedParam;
    floorItem = savedFloorItem;
    tools = savedBag;
    return true;
}

// Takes the bare values for the race at the player's level from a scratch copy, then applies what
// is worn. Attack, defence and third restart from their base values, so repeated calls do not
// stack bonuses.
void CBtData::RecalcPlayerStatus(int32_t race)
{
    BtStatus scratch = player;
    scratch.race = race;
    scratch.CalcUnitStatus(player.level, false, true);

    player.race = race;
    player.param.value = scratch.param.value;
    player.param.values[kStatBaseAttack] = player.param.values[kStatAttack] = scratch.param.values[kStatBaseAttack];
    player.param.values[kStatBaseDefence] = player.param.values[kStatDefence] =
        scratch.param.values[kStatBaseDefence];
    player.param.values[kStatBaseThird] = player.param.values[kStatThird] = scratch.param.values[kStatBaseThird];
    player.param.values[kStatMaxHp] = scratch.param.values[kStatMaxHp];
    player.param.values[kStatMaxSpirit] = maxSpirit;
    player.equipFlags = 0;

    EquipmentSums sums;
    // This is 0 for a race that is no player character, and then nothing counts as worn.
    const uint32_t mark = EquipMarkOf(race);
    auto addWorn = [&](const BtItem& item) {
        if (mark != 0 && item.id != 0 && item.Has(mark))
            sums.Add(item);
    };
    for (const BtItem& item : tools)
        addWorn(item);
    // floorItem can carry a mark too, since EquipTool accepts a negative index.
    addWorn(floorItem);
    player.equipFlags = sums.flags;

    // Values are read and written by copy: the packed block may be misaligned.
    BtParamBlock& p = player.param;
    p.values[kStatMaxHp] = sums.scale[0] * p.values[kStatMaxHp] + sums.add[0];
    const double hp = p.values[kStatHp];
    const double maxHp = p.values[kStatMaxHp];
    // HP is capped, never raised: 90 becomes 80 when the maximum falls to 80, and stays 90 under a
    // higher maximum.
    p.values[kStatHp] = hp < maxHp ? hp : maxHp;
    // Additions are not multiplied: base 20 with a weapon that adds 4, scales by 1.5 and has
    // refine 3 and kItemRareCritical gives 1.5 * 20 + (4 + 3 + 5) = 42.
    p.values[kStatAttack] = sums.scale[1] * p.values[kStatAttack] + sums.add[1];
    p.values[kStatDefence] = sums.scale[2] * p.values[kStatDefence] + sums.add[2];
    p.values[kStatThird] = sums.scale[3] * p.values[kStatThird] + sums.add[3];
}
