// Items made from their kinds, brought in line with their kinds after a
// load, ordered, and identified kind by kind during a run.
#include <algorithm>
#include <cstring>

#include "engine/system/Log.h"
#include "engine/system/Random.h"
#include "gamedata/BtData.h"
#include "gamedata/DungeonServices.h"
#include "gamedata/Int32Range.h"
#include "gamedata/IdRanges.h"
#include "gamedata/ItemName.h"
#include "script/ScriptConstants.h"

namespace {

// The item whose slot 1 is its own, not its kind's.
constexpr int32_t kOwnSecondSlotItem = 1260;
constexpr double kOwnAttributeValue = 0.3;

bool IsEquipmentType(int32_t type) { return type >= ITEMTYPE_WEAPON && type <= ITEMTYPE_ORNAMENT; }

int32_t ItemTypeOf(int32_t id)
{
    const ITEMINFO* kind = g_BtData.FindItemInfo(id);
    return kind != nullptr ? kind->type : 0;
}

} // namespace

uint32_t EquipMarkOf(int32_t race)
{
    switch (race) {
    case 10: return kItemEquipped10;
    case 20: return kItemEquipped20;
    case 30: return kItemEquipped30;
    default: return 0;
    }
}

// Unlike EquipMarkOf, which gives 0 for an unlisted race, this gives the mark of 30 to races other
// than 10 and 20.
uint32_t BagEquipMarkOf(int32_t race)
{
    return race == 10 || race == 20 ? EquipMarkOf(race) : kItemEquipped30;
}

// An unknown kind leaves the item unchanged. The kind sets upper limits only: with a kind refine
// of 3, a request for 5 gives 3, while -2 stays -2.
bool BtItem::InitItem(int32_t kind, uint32_t flagBits, int32_t refineLevel, int32_t pieces)
{
    const ITEMINFO* info = g_BtData.FindItemInfo(kind);
    if (info == nullptr) {
        LogPrintf("InitItem: no item kind has the id %d.", kind);
        return false;
    }
    id = kind;
    flags = flagBits | info->flags;
    refine = std::min(info->refine, refineLevel);
    count = std::min(info->maxCount, pieces);
    std::memcpy(attrs, info->attrs, sizeof attrs);
    return true;
}

bool BtItem::AddAttribute(const BtItemAttr& attribute)
{
    for (BtItemAttr& slot : attrs) {
        if (slot.code == 0) {
            slot = attribute;
            return true;
        }
    }
    return false;
}

const char* BtItem::GetName() const { return BTL_GetItemName(id); }

void BtItem::Normalize()
{
    const ITEMINFO* info = g_BtData.FindItemInfo(id);
    if (info == nullptr)
        return;
    // The code in slot 0 belongs to the item and is kept; the later slots come from the kind, so
    // table changes reach saved items.
    if (attrs[0].code != 0)
        attrs[0].value = kOwnAttributeValue;
    for (int slot = id == kOwnSecondSlotItem ? 2 : 1; slot < 4; ++slot)
        attrs[slot] = info->attrs[slot];
    // The kind bits are replaced, so a bit the kind has lost goes away. The two flags below are
    // only added, so this step does not take them from an item whose kind lacks them.
    flags = (flags & ~kItemKindBits) | (info->flags & kItemKindBits);
    flags |= info->flags & (kItemRustproof | kItemRareCritical);
    if (info->refine == 0 && Has(kItemRustproof) && refine < 0)
        refine = 0;
}

// Keys are taken in 64 bits and held at the int32 limits: ids and refines
// from a save may be any int32, and keys of items past the limits sort at
// either end.
int32_t ItemSortKey(const BtItem& item)
{
    // Puts an unidentified item behind its whole thousand of ids: 1260 gives 1 * 20000000 +
    // 19999999 = 39999999, above the 39980000 plus grade and refine of an identified 1999.
    if (item.IsUnidentified())
        return ClampToInt32(int64_t{item.id / 1000} * 20000000 + 19999999);
    int32_t grade = 0;
    bool plain = true;
    switch (ItemTypeOf(item.id)) {
    case ITEMTYPE_WEAPON:
        if (item.attrs[0].code >= 1 && item.attrs[0].code <= 4)
            grade = item.attrs[0].code;
        if (item.Has(kItemRustproof))
            grade = 5;
        plain = !item.Has(kItemRareCritical);
        break;
    case ITEMTYPE_ARMOR: {
        static const uint32_t kGuards[] = {0x100000, 0x80000, 0x40000, 0x20000, 0x10000};
        for (int i = 0; i < 5; ++i) {
            if (item.Has(kGuards[i])) {
                grade = 5 - i;
                break;
            }
        }
        plain = !item.Has(kItemGuardSlow);
        break;
    }
    default: break;
    }
    // The id outweighs the grade, and the grade outweighs a small refine: id 1260, grade 2, refine
    // 3 gives 25200000 + 400 + 3 = 25200403. An item that is not plain takes grade 6, above the
    // others.
    int64_t key = int64_t{item.id} * 20000 + (plain ? grade : 6) * 200 + item.refine;
    // The current race's mark counts twice, here and below: for race 10 the key drops by
    // 1400000000 in all, for race 20 by 1200000000, which puts the player's own gear below gear
    // marked for the others.
    if (item.Has(EquipMarkOf(g_BtData.player.race)))
        key -= 800000000;
    if (item.Has(kItemEquipped10))
        key -= 600000000;
    if (item.Has(kItemEquipped20))
        key -= 400000000;
    if (item.Has(kItemEquipped30))
        key -= 200000000;
    return ClampToInt32(key);
}

void CBtData::IdentifyItem(int32_t i)
{
    BtItem* target = GetToolItem(i);
    if (target == nullptr)
        return;
    const int32_t id = target->id;
    // The kind is cleared too, because InitItem adds the kind's flags to each new item.
    for (ITEMINFO& kind : items) {
        if (kind.id == id)
            kind.flags &= ~kItemUnidentified;
    }
    // Equipment is identified piece by piece; for other types the items of the same id in the bag
    // and on the map are cleared together.
    if (IsEquipmentType(ItemTypeOf(id))) {
        target->flags &= ~kItemUnidentified;
    } else {
        for (BtItem& item : tools) {
            if (item.id == id)
                item.flags &= ~kItemUnidentified;
        }
        GetDungeonServices().ForEachMapItem([id](BtItem& item) {
            if (item.id == id && IsItemId(item.id))
                item.flags &= ~kItemUnidentified;
        });
    }
    if (i < 0)
        floorItem.flags &= ~kItemUnidentified;
    const auto listed = std::find(unidentifiedIds.begin(), unidentifiedIds.end(), id);
    if (listed != unidentifiedIds.end())
        unidentifiedIds.erase(listed);
}

// Food and drink are always unknown and cards never; other kinds take one random draw each and are
// unknown for two of the three remainders. Only kinds are marked here; items already made keep
// their flags.
void CBtData::SetQuestionItems()
{
    unidentifiedIds.clear();
    for (ITEMINFO& kind : items) {
        bool unknown = false;
        if (kind.type == ITEMTYPE_FOOD || kind.type == ITEMTYPE_DRINK)
            unknown = true;
        else if (kind.type != ITEMTYPE_CARD)
            unknown = (g_Random.Next() >> 1) % 3 != 0;
        kind.flags = unknown ? kind.flags | kItemUnidentified : kind.flags & ~kItemUnidentified;
        if (unknown)
            unidentifiedIds.push_back(kind.id);
    }
}

// Curses are lifted from the bag items only; the kinds keep their cursed flag.
void CBtData::ResetItems()
{
    for (BtItem& item : tools)
        item.flags &= ~(kItemUnidentified | kItemCursed);
    for (ITEMINFO& kind : items)
        kind.flags &= ~kItemUnidentified;
    unidentifiedIds.clear();
}
