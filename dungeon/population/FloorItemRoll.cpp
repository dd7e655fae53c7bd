/*
 * Decides what one floor item is and then builds it. ChooseFloorItem settles the id, from the rare
 * table or the appearance table, together with any fixed adjustments; FinishFloorItem takes that
 * roll and the matching item kind and adds value, curse, flags and extras. A roll marked fixed
 * skips the value roll and the extras. The steps share one random sequence, so adding, removing or
 * reordering a draw changes the items that follow.
 */
#include "dungeon/population/FloorItemRoll.h"

#include <algorithm>

#include "dungeon/population/PickAppearType.h"
#include "dungeon/population/PopulationDraw.h"
#include "gamedata/BtData.h"
#include "gamedata/GeneratedRange.h"
#include "gamedata/Int32Range.h"
#include "script/ScriptConstants.h"
#include "script/VariableStore.h"

namespace {

constexpr BtItemAttr kRareAttribute{3, 0.3};
constexpr double kExtraAttributeValue = 0.3;
constexpr double kCursedFraction = 0.2; // the lowest part of a value range
constexpr int32_t kExtraRefineCut = 5;
constexpr int32_t kRefineLimit = 99;

// Both families are indexed by DrawModulo(6), so their size and that draw must change together.
constexpr int32_t kTokageFamily[6] = {SWORD_TOKAGE, SWORD_FURIN, SWORD_MAHI, SPEAR_MANGI, SPEAR_CHIDORI, SPEAR_MAHI};
constexpr int32_t kMasamuneFamily[6] = {SWORD_MURAMASA, SWORD_MASAMUNE, SWORD_MURASAME,
                                        SPEAR_NIHON,    SPEAR_OTEGINE,  SPEAR_TONBO};

bool IsWeapon(const ITEMINFO& kind) { return kind.type == ITEMTYPE_WEAPON; }
bool IsArmour(const ITEMINFO& kind) { return kind.type == ITEMTYPE_ARMOR; }

// Count and attribute are left as they are; a caller that wants an attribute sets it afterwards.
void FixRare(FloorItemRoll* roll, int32_t id, int32_t value, bool cursed)
{
    roll->id = id;
    roll->value = value;
    roll->fixed = true;
    roll->cursed = cursed;
}

double BaseAttackOf(int32_t id)
{
    const ITEMINFO* kind = g_BtData.FindItemInfo(id);
    return kind != nullptr ? kind->param.values[kStatAttack] : 0.0;
}

// The value is what v lies above the kind's own base, at most its refine
// maximum; the lowest fifth of the range is cursed. An empty range gives its
// bound uncursed (no division by its width), an empty table no roll.
void RollItemValue(const ItemRollContext& context, const ITEMINFO& kind, FloorItemRoll* roll)
{
    GeneratedRange range{};
    double base = 0.0;
    // The range depends on how many attribute slots the kind already uses, not only on the level.
    const int usedSlots = CountUsedAttrSlots(kind);
    if (IsWeapon(kind)) {
        if (!GetGeneratedRange(g_BtData.weaponRanges, context.level, usedSlots, &range))
            return;
        base = kind.param.values[kStatAttack];
    } else if (IsArmour(kind)) {
        if (!GetGeneratedRange(g_BtData.armorRanges, context.level, usedSlots, &range))
            return;
        base = kind.param.values[kStatDefence];
    } else {
        return;
    }
    const int32_t v = RandomRange(range.minimum, range.maximum);
    // With base 20, refine maximum 10 and a range of 15 to 35, v = 33 gives 13, cut to 10, and v =
    // 18 gives -2. There is no lower cut, so values may be negative.
    roll->value = std::min(TruncateToInt32(double(v) - base), kind.refine);
    if (range.maximum == range.minimum)
        return;
    // In the maze with this setting the curse is an even draw, whatever the value. Elsewhere it
    // follows from v: in the range 15 to 35, 18 lies at 0.15 and is cursed, while 19 lies at 0.2
    // and is not.
    if (context.stage == STAGE_MAZE && context.mazeEmptyHand)
        roll->cursed = DrawModulo(2) == 1;
    else
        roll->cursed = (double(v) - range.minimum) / (double(range.maximum) - range.minimum) < kCursedFraction;
}

uint32_t FlagsOf(const FloorItemRoll& roll, const ITEMINFO& kind, const ItemRollContext& context)
{
    uint32_t flags = kind.flags;
    if (roll.cursed)
        flags |= context.stage == STAGE_TUTORIAL ? kItemUnidentified : kItemCursed | kItemUnidentified;
    if (kind.type == ITEMTYPE_ORNAMENT && (flags & kItemCursed) != 0)
        flags |= kItemUnidentified;
    // One weapon or armour in three is unidentified without being cursed, so the flag alone does
    // not give a curse away.
    if ((IsWeapon(kind) || IsArmour(kind)) && DrawModulo(3) == 0)
        flags |= kItemUnidentified;
    return flags;
}

// One weapon extra by its draw e: an attribute 1-4, or one of the two
// weapon flags.
bool AddWeaponExtra(BtItem* item, int32_t e)
{
    // Draws 0 to 3 become attribute codes 1 to 4. AddAttribute may report failure, and the caller
    // then charges nothing for this extra.
    if (e < 4)
        return item->AddAttribute({e + 1, kExtraAttributeValue});
    item->flags |= e == 4 ? kItemTakesPiece : kItemRestrictedPick;
    return true;
}

// Pieces of value 5 or more may gain extras; the refine then pays 5 of the
// value for them.
void AddExtras(const ITEMINFO& kind, BtItem* item, int32_t value)
{
    if (DrawModulo(10) >= 3)
        return;
    const int32_t e = DrawModulo(6);
    bool added = false;
    if (IsWeapon(kind)) {
        added = AddWeaponExtra(item, e);
        // This flag comes free: it does not set added, so the refine stays as it was if nothing
        // else was gained.
        if (DrawModulo(10) == 0)
            item->flags |= kItemTakesPiece;
        // The call stands left of the "||" so that the second extra is tried even when the first
        // succeeded. Two extras still cost only one cut.
        if (kind.id == SWORD_AMANO && DrawModulo(10) < 3)
            added = AddWeaponExtra(item, DrawModulo(6)) || added;
    } else if (IsArmour(kind)) {
        // The draw of 0 to 5 picks one of six neighbouring flag bits that start at
        // kItemGuardPoison, so those six must stay consecutive.
        item->flags |= kItemGuardPoison << e;
        added = true;
    }
    // A value of 12 leaves a refine of 7, a value of 5 leaves 0, and 120 is held at 99.
    if (added)
        item->refine = std::clamp(value - kExtraRefineCut, -kRefineLimit, kRefineLimit);
}

} // namespace

ItemRollContext CurrentItemRollContext(int32_t level)
{
    return {g_BtData.stage, level, GetVar("Difficulty"), GetVar("MazeEmptyHand") != 0};
}

bool DrawRareItem(const ItemRollContext& context, FloorItemRoll* roll)
{
    const int32_t level = context.level;
    // The draws run from rarest to commonest. A hit on this one or the next ends the table even
    // when its level or difficulty does not suit, and the normal pick follows; the later ones test
    // their conditions along with the draw and fall through to the next.
    if (DrawModulo(20000) == 0) {
        if (context.difficulty < 0 || level < 1 || level > 69)
            return false;
        FixRare(roll, DrawModulo(2) == 0 ? SWORD_ERO : SPEAR_ERO, 103, false);
        roll->attribute = kRareAttribute;
        return true;
    }
    if (DrawModulo(2000) == 0) {
        if (level >= 1 && level <= 22) {
            // The id is drawn in its own statement because the order in which call arguments are
            // evaluated is not fixed, and the value draw must come second.
            const int32_t id = kTokageFamily[DrawModulo(6)];
            FixRare(roll, id, RandomRange(-5, 5), false);
            return true;
        }
        if (context.difficulty >= 0 && context.stage == STAGE_MAZE && level >= 23 && level <= 45) {
            const int32_t id = kMasamuneFamily[DrawModulo(6)];
            FixRare(roll, id, RandomRange(-10, 10), false);
            return true;
        }
        return false;
    }
    if (DrawModulo(200) == 0 && context.difficulty >= 0 && context.stage == STAGE_PACK1) {
        FixRare(roll, SWORD_SHINKEN, RandomRange(0, 15), false);
        return true;
    }
    if (DrawModulo(20) == 0 && context.stage == STAGE_PACK2) {
        // Its value takes its whole attack away.
        FixRare(roll, SWORD_ZANTETSU, TruncateToInt32(-BaseAttackOf(SWORD_ZANTETSU)), true);
        return true;
    }
    if (DrawModulo(20) == 0 && level >= 1) {
        const int32_t id = DrawModulo(2) == 0 ? SWORD_DULL : SPEAR_DULL;
        FixRare(roll, id, RandomRange(-10, -1), true);
        return true;
    }
    return false;
}

FloorItemRoll ChooseFloorItem(int32_t group, const ItemRollContext& context)
{
    FloorItemRoll roll;
    const bool mayBeRare = group == kAppearFirstItemGroup || group == kAppearFirstItemGroup + 1;
    if (mayBeRare && context.stage != STAGE_TUTORIAL && DrawRareItem(context, &roll))
        return roll;
    // An id of 0 is passed on as it is; PlaceOneItem takes it as the end of the group.
    roll.id = PickAppearType(group, context.level);
    // Being fixed, the ten spears of a stack keep value 0 and gain no extras.
    if (roll.id == SPEAR_PITCH1 || roll.id == SPEAR_PITCH2 || roll.id == SPEAR_PITCH3) {
        roll.count = 10;
        roll.fixed = true;
    }
    return roll;
}

BtItem FinishFloorItem(const FloorItemRoll& chosen, const ITEMINFO& kind, const ItemRollContext& context,
                       bool keepUnidentified)
{
    FloorItemRoll roll = chosen;
    if (!roll.fixed && context.stage != STAGE_TUTORIAL)
        RollItemValue(context, kind, &roll);
    // The bonus comes after the cut to the refine maximum, so it can exceed it, and rare pieces
    // get it as well. It also counts for the extras below: a rolled 3 becomes 8 and qualifies.
    if (kind.id == SWORD_MURAMASA || kind.id == SPEAR_LONGINUS)
        roll.value = ClampToInt32(int64_t{roll.value} + 5);
    BtItem item{};
    item.InitItem(kind.id, FlagsOf(roll, kind, context), roll.value, roll.count);
    if (roll.attribute.code != 0)
        item.AddAttribute(roll.attribute);
    // Cleared only after FlagsOf has made its draw, so the random sequence is the same for either
    // setting. A curse stays on the item.
    if (!keepUnidentified)
        item.flags &= ~kItemUnidentified;
    // AddExtras overwrites the refine, so it has to run after InitItem has been given the full
    // value.
    if (!roll.fixed && roll.value >= 5)
        AddExtras(kind, &item, roll.value);
    return item;
}
