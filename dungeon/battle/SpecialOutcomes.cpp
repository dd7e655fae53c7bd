// The special flags of an outcome record, in the order they are handled:
// equipment (rust, curses, drinks, knocked off, taken off), the bag (theft),
// the floor (summons, new traps, leaving), the cards, the map and the bag
// again (forgetting, scattering).
#include <algorithm>
#include <cmath>
#include <vector>

#include "dungeon/battle/BattleRolls.h"
#include "dungeon/battle/BattleText.h"
#include "dungeon/battle/OutcomeSteps.h"
#include "dungeon/battle/SummonRaces.h"
#include "dungeon/battle/UnitActions.h"
#include "dungeon/floor/RogueMap.h"
#include "dungeon/message/BattleMessage.h"
#include "dungeon/population/FloorPopulation.h"
#include "dungeon/stage/BtOutcome.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/stage/CellSearch.h"
#include "dungeon/stage/SceneSight.h"
#include "dungeon/unit/BattleUnit.h"
#include "dungeon/unit/UnitNames.h"
#include "effects/DelayEffect.h"
#include "engine/system/Random.h"
#include "gamedata/BagAccess.h"
#include "gamedata/BtData.h"
#include "gamedata/IdRanges.h"
#include "gamedata/Int32Range.h"
#include "script/ScriptConstants.h"

namespace {

// Rust stops here: a weapon at -99 that loses 1 more stays at -99.
constexpr int32_t kLowestRefine = -99;
// A target with this unit flag bit loses nothing to ScatterItems.
constexpr uint32_t kGuardScatter = 0x00400000;
// The number of tries, so the floor may end up with fewer new traps.
constexpr int kNewTrapCount = 30;
// The kinds SetTrapsEverywhere draws from. Neither exit trap is among them, so a drawn trap is
// never a way out.
constexpr int32_t kFieldTraps[] = {TRAP_DAMAGE_STO, TRAP_DAMAGE_STO2, TRAP_DAMAGE_HP, TRAP_POISON,  TRAP_SLEEP,
                                   TRAP_CONFUSE,    TRAP_PARALYSE,    TRAP_SILENCE,   TRAP_SPEED_DOWN, TRAP_ACID,
                                   TRAP_SCATTER,    TRAP_QUESTION,    TRAP_CALL,      TRAP_RANDOM_WARP, TRAP_DTRAP};
// The worn types that CurseOne and SetEquipmentCursed go through.
constexpr int32_t kEquipmentTypes[] = {ITEMTYPE_WEAPON, ITEMTYPE_ARMOR, ITEMTYPE_ORNAMENT};

const char* ItemName(const BtItem& item) { return item.GetItemDisplayName(false, false, false); }

// The bag entry the party's character wears of a type, or null.
BtItem* EquippedItem(int32_t type)
{
    const int32_t index = g_BtData.FindEquippedTool(type);
    return index >= 0 ? g_BtData.GetToolItem(index) : nullptr;
}

// An equipped item that may leave the hands: not cursed, flag 0x4.
int32_t LoosenableEquipment(int32_t type)
{
    const int32_t index = g_BtData.FindEquippedTool(type);
    const BtItem* item = index >= 0 ? g_BtData.GetToolItem(index) : nullptr;
    // -1 covers both nothing worn and an item that must stay on, so callers only test for a
    // negative index.
    return item != nullptr && !item->Has(kItemCursed) && item->Has(kItemStealable) ? index : -1;
}

// Exits count as traps, so both sweeps that delete traps test this to leave them standing.
bool IsExit(const CBattleUnit& unit) { return unit.Id() == TRAP_EXIT || unit.Id() == TRAP_EXIT2; }

// Copies the matches out of g_UnitList first, so a caller can delete them without walking the list
// at the same time. The test is a plain function pointer, so a lambda passed here cannot capture
// anything.
std::vector<CBattleUnit*> UnitsWhere(bool (*keep)(const CBattleUnit&))
{
    std::vector<CBattleUnit*> units;
    for (CBtUnit* each : g_UnitList)
        if (auto* unit = static_cast<CBattleUnit*>(each); keep(*unit))
            units.push_back(unit);
    return units;
}

// The pointers in the vector dangle afterwards, as does any other pointer to these units.
void DeleteUnits(const std::vector<CBattleUnit*>& units)
{
    for (CBattleUnit* unit : units)
        delete unit;
}

// Only the player's worn weapon rusts; for another target, or with empty hands, nothing is changed
// or logged.
void Rust(CBtScene* scene, const BtOutcome& record, CBattleUnit* target)
{
    BtItem* weapon = target->IsPlayerRace() ? EquippedItem(ITEMTYPE_WEAPON) : nullptr;
    if (weapon == nullptr)
        return;
    // Logged before the refine changes, so the name is that of the weapon as it was.
    LogItemLine(scene, "$0%s%s%s は/錆びて/しまった%s@c！", *weapon, 3, 6);
    // The change loses its fraction before it is added: refine 3 with a change of -1.0 gives 2.
    // Working in double keeps the sum from overflowing before the lower limit is applied.
    const double refine = std::trunc(weapon->refine + std::trunc(record.rustChange));
    weapon->refine = TruncateToInt32(std::fmax(refine, kLowestRefine));
    RecomputePlayerStatus();
}

// Picks among worn items that are still uncursed, so the curse is not spent on one that already
// has it.
void CurseOne(CBtScene* scene)
{
    std::vector<BtItem*> uncursed;
    for (int32_t type : kEquipmentTypes)
        if (BtItem* item = EquippedItem(type); item != nullptr && !item->Has(kItemCursed))
            uncursed.push_back(item);
    if (uncursed.empty())
        return;
    // The empty check above guarantees at least one candidate to draw from.
    BtItem* item = uncursed[Random(static_cast<uint32_t>(uncursed.size()))];
    item->flags |= kItemCursed;
    LogItemLine(scene, "$0%s%s%s は/呪われた%s@c！", *item, 3, 6);
}

// Sets or clears only the curse bit; the other flags of each worn item stay as they were.
void SetEquipmentCursed(bool cursed)
{
    for (int32_t type : kEquipmentTypes)
        if (BtItem* item = EquippedItem(type))
            item->flags = cursed ? item->flags | kItemCursed : item->flags & ~kItemCursed;
}

// A drink on an enemy moves its level; HP keeps its side of the change.
void Drink(CBtScene* scene, CBattleUnit* target, bool cursed)
{
    // For the player the drink works on the worn equipment and the level stays as it is.
    if (target->IsPlayerRace()) {
        SetEquipmentCursed(cursed);
        if (cursed)
            LogUnitLine(scene, "$0%s%s%s@%s の/装備品は/すべて/呪われた%s@c！", target, 3, 6);
        else
            LogUnitLine(scene, "$0%s%s%s@%s の/装備品の/呪いが/すべて解けた%s@c", target, 2, 4);
        return;
    }
    // A boss moves by 1 level, others by 5: level 12 becomes 17 with a cursed drink and 7 with a
    // holy one, while level 3 with a holy one gives -2 and is raised to 1.
    const int32_t step = IsBossId(target->Id()) ? 1 : 5;
    // The sum is made in 64 bits so that it cannot overflow before it is clamped.
    const int64_t level = int64_t{target->status.level} + (cursed ? step : -step);
    target->SetLevel(ClampToInt32(std::max<int64_t>(level, 1)), true);
    if (cursed)
        LogUnitLine(scene, "$0%s%s%s@%s の/$0レベルが/上がった%s@c", target, 3, 6);
    else
        LogUnitLine(scene, "$0%s%s%s@%s の/$0レベルが/下がった%s@c", target, 2, 4);
}

// Reads the weapon from the party's bag, not from the target, so the caller must make sure that
// the target is the player.
void KnockWeapon(CBtScene* scene, CBattleUnit* target)
{
    const int32_t index = LoosenableEquipment(ITEMTYPE_WEAPON);
    if (index < 0)
        return;
    // Held by value, so the throw below does not depend on the bag entry.
    const BtItem weapon = g_BtData.ThrowTool(index, false);
    // Adding 4 of 8 directions turns to the opposite side: facing 6 gives 10 % 8 = 2, so the
    // weapon flies out behind the target.
    ThrowItem(weapon, target->cellX, target->cellY, (target->GetDir() + 4) % 8, 0.0, 3);
    RecomputePlayerStatus();
    LogUnitLine(scene, "$0%s%s%s@%s は/武器を/はじかれた%s@c！", target, 3, 6);
    PlaySeDelayed("se013", 100, 0.0);
}

// Unlike the weapon and the ornament, the armor is neither thrown nor placed on the floor here.
void TakeOffArmor(CBtScene* scene, CBattleUnit* target)
{
    const int32_t index = LoosenableEquipment(ITEMTYPE_ARMOR);
    if (index < 0)
        return;
    const BtItem armor = g_BtData.EquipTool(index);
    RecomputePlayerStatus();
    // Joins the item's name with the target's name suffix, which LogItemLine has no parameter for.
    LogBattleLine(scene, "$0%s%s%s@%s の/装備が/はずれた%s@c！", "[ffff40]", ItemName(armor), "[]",
                  GetNameSuffix(target), BattleMessageTail(3, 6));
    PlaySeDelayed("se027", 100, 0.0);
}

// When StealTool finds nothing to take, no line, sound or status change follows.
void Steal(CBtScene* scene, const BtOutcome& record)
{
    // Read before the theft so that the end of the function can tell whether fullness changed;
    // only then is the HUD refreshed.
    const bool wasFull = g_BtData.IsToolFull();
    BtItem stolen{};
    if (!g_BtData.StealTool(&stolen))
        return;
    CBattleUnit* thief = record.Attacker();
    // The stolen item replaces whatever the thief held. A boss is not given it, yet the theft is
    // still logged.
    if (thief != nullptr && !IsBossId(thief->Id()))
        thief->item = stolen;
    RecomputePlayerStatus();
    LogItemLine(scene, "$0%s%s%s を/盗まれた%s@c！", stolen, 3, 6);
    PlaySeDelayed("se027", 100, 0.0);
    if (wasFull != g_BtData.IsToolFull())
        scene->RefreshHud(false);
}

// Null means that no free cell was found within 3 rings or that the spawn itself failed.
CBattleUnit* SpawnNear(int32_t level, int32_t race, const CBattleUnit& near)
{
    int32_t x = 0;
    int32_t y = 0;
    if (!FindFreeCell(&x, &y, near.cellX, near.cellY, kCellForCreature, nullptr, 0, 3, false))
        return nullptr;
    CBattleUnit* unit = SpawnEnemy(level, race, x, y, -1);
    if (unit != nullptr)
        DropFromAbove(unit);
    return unit;
}

void Summon(CBtScene* scene, CBattleUnit* summoner)
{
    // Summoned units come at half the floor's enemy level, at least 1: level 9 gives 4, and level
    // 1 gives 0, raised to 1.
    const int32_t level = std::max(g_BtData.GetEnemyLevel(-1) / 2, 1);
    const int32_t race = summoner->Id();
    const SummonPlan plan = PlanSummon(race);
    bool appeared = false;
    // The spawn stands left of || so that it runs on every pass; the other way round, the first
    // success would skip the remaining summons.
    for (int32_t i = 0; i < plan.nearCount; ++i)
        appeared = SpawnNear(level, plan.nearRaces[i], *summoner) != nullptr || appeared;
    // A far race of 0 means none. The spawn gets no cell of its own, so it is not tied to the
    // summoner's place.
    if (plan.farRace != 0)
        appeared = SpawnEnemy(level, plan.farRace, -1, -1, -1) != nullptr || appeared;
    // One line is logged however many units came, and none if every spawn failed.
    if (appeared)
        LogTailLine(scene, "どこからともなく/$0妖怪が/あらわれた%s@c！", 3, 6);
}

void TakeOffOrnamentNearPlayer(CBtScene* scene)
{
    const int32_t index = LoosenableEquipment(ITEMTYPE_ORNAMENT);
    // Tested before the removal, so the ornament is not taken from the bag when there is no player
    // to place it around.
    if (index < 0 || g_PlayerUnit == nullptr)
        return;
    const BtItem ornament = g_BtData.RemoveTool(index); // comes off as it leaves the bag
    LogItemLine(scene, "$0%s%s%s の/装備が/はずれた%s@c！", ornament, 3, 6);
    PlaySeDelayed("se027", 100, 0.0);
    RecomputePlayerStatus();
    scene->RefreshHud(false);
    // Tries the nearest ring first and the player's own cell last. Minimum and maximum are the
    // same ring, so each pass searches one ring alone.
    for (int32_t ring : {1, 2, 3, 0}) {
        int32_t x = 0;
        int32_t y = 0;
        if (FindFreeCell(&x, &y, g_PlayerUnit->cellX, g_PlayerUnit->cellY, kCellForObject, nullptr, ring, ring, true)) {
            // Uses the same centre, ring and last flag as the search that just succeeded.
            PlaceItem(ornament, g_PlayerUnit->cellX, g_PlayerUnit->cellY, false, ring, ring, true);
            return;
        }
    }
}

void SetTrapsEverywhere(CBtScene* scene)
{
    // The old traps go first, so their cells can take new ones; exits are kept.
    DeleteUnits(UnitsWhere([](const CBattleUnit& unit) { return unit.IsTrap() && !IsExit(unit); }));
    const int32_t level = g_BtData.GetEnemyLevel(-1);
    for (int i = 0; i < kNewTrapCount; ++i) {
        CBattleUnit* trap = CreateBattleUnit(kFieldTraps[Random(std::size(kFieldTraps))]);
        // A kind that yields no unit uses up one of the tries.
        if (trap == nullptr)
            continue;
        trap->InitTrap(0, level);
        // Once a trap finds no place, the loop ends instead of trying the rest.
        if (!PlaceNewUnit(trap))
            break;
        trap->SetDir(4);
        trap->SetActionAnime(nullptr, 0.0, 0.0, -1);
        trap->SetVisible(IsTrapVisibleByDefinition(*trap), true);
    }
    LogTailLine(scene, "いたるところに/$0罠が/仕掛けられた%s@c！", 3, 6);
    // An active trap reveal ends here, so it does not go on to cover the traps just laid.
    if ((scene->flags & kSceneTrapsRevealed) != 0) {
        LogTailLine(scene, "$0幽体偵察の/効果が/きれた%s@c", 3, 6);
        scene->flags &= ~kSceneTrapsRevealed;
    }
    TakeOffOrnamentNearPlayer(scene);
}

// Only notes on the scene who leaves and how; the later steps of ApplySpecialOutcomes still run.
void Leave(CBtScene* scene, const BtOutcome& record, CBattleUnit* target)
{
    scene->SetLeavingUnit(target);
    scene->leavePending = true;
    scene->leaveEscaped = record.escaped;
}

// Called for every record, so it checks the card flags itself. A record with several flags applies
// them to the same item in turn.
void UseCard(CBtScene* scene, const BtOutcome& record)
{
    if (!record.identifyCard && !record.uncurseCard && !record.refineCard)
        return;
    // This points into the bag, so no step below may add or remove tools while it is in use.
    BtItem* item = record.cardIndex >= 0 ? g_BtData.GetToolItem(record.cardIndex) : nullptr;
    if (item == nullptr)
        return;
    if (record.identifyCard) {
        g_BtData.IdentifyItem(record.cardIndex);
        // Logged after identifying, so the line can show the name the item has now.
        LogItemLine(scene, "$0%s%s%s だと/判明した%s@c", *item, 1, 3);
    }
    if (record.uncurseCard) {
        item->flags &= ~kItemCursed;
        LogItemLine(scene, "$0%s%s%s の/呪いが/解けた%s@c", *item, 1, 3);
    }
    if (record.refineCard) {
        // The amount shown is a literal 1 and must stay equal to the step added below.
        LogBattleLine(scene, "$0%s%s%s の/精錬値が/ %s%d%s 上がった%s@c", "[ffff40]", ItemName(*item), "[]", "[00ffff]", 1,
                      "[]", BattleMessageTail(1, 3));
        // Added in 64 bits and clamped, so a refine at the int32 maximum stays there.
        item->refine = ClampToInt32(int64_t{item->refine} + 1);
        RecomputePlayerStatus();
    }
}

void RevealMap(CBtScene* scene)
{
    // The flag is set even without a current map; only the map's own reveal needs one.
    scene->flags |= kSceneFloorRevealed;
    if (g_CurrentMap != nullptr)
        g_CurrentMap->RevealAll();
    scene->SetObjectsVisible(true, false);
    LogTailLine(scene, "$0マップ全体が/みわたせるように/なった%s@c", 1, 3);
}

// Ordinary enemies are marked dead and play an animation, whereas items and traps are deleted at
// once. Units that IsOrdinaryEnemyId rejects are not marked.
void Erase(CBtScene* scene)
{
    for (CBattleUnit* enemy : UnitsWhere([](const CBattleUnit& unit) { return IsOrdinaryEnemyId(unit.Id()); })) {
        enemy->dead = true;
        enemy->SetActionAnime("DAMAGE", 0.0, 0.0, -1);
    }
    // This may delete the unit a record points to, so pointers taken before this call must not be
    // used after it.
    DeleteUnits(UnitsWhere([](const CBattleUnit& unit) { return unit.IsItem() || (unit.IsTrap() && !IsExit(unit)); }));
    LogTailLine(scene, "$0マップ上の/敵と罠と/道具が/すべて消えた%s@c", 3, 6);
    // Comes after the enemies are marked dead so that the check can take them into account.
    scene->CheckObjective(nullptr);
}

void RevealTraps(CBtScene* scene)
{
    // Set before the refresh, which would otherwise run with the old flag.
    scene->flags |= kSceneTrapsRevealed;
    scene->RefreshVisibility();
    LogTailLine(scene, "$0罠の/位置が/わかるように/なった%s@c", 1, 3);
}

void ForgetItems(CBtScene* scene)
{
    if (g_BtData.tools.empty())
        return;
    // Counts items actually changed: those skipped for equip marks or for being unidentified
    // already do not use it up.
    int32_t left = RollCount(3, 5);
    std::vector<int32_t> order;
    // Walking a random order of indexes gives a random choice without visiting an item twice.
    RandomPermutation(order, static_cast<int32_t>(g_BtData.tools.size()));
    bool changed = false;
    for (int32_t index : order) {
        if (left == 0)
            break;
        BtItem& item = g_BtData.tools[static_cast<size_t>(index)];
        if (item.Has(kItemEquipMarks) || item.IsUnidentified())
            continue;
        item.flags |= kItemUnidentified;
        changed = true;
        --left;
    }
    if (!changed)
        return;
    // Must wait until the loop is done, because the drawn order holds indexes into the unshuffled
    // bag.
    g_BtData.ShuffleTools();
    LogTailLine(scene, "$0道具が/わからなくなって/しまった%s@c！", 3, 6);
    PlaySeDelayed("se028", 100, 0.0);
}

// Drops one item per round until the rolled count, the free cells or the fitting items run out.
void ScatterItems(CBtScene* scene, CBattleUnit* target)
{
    if ((UnitFlags(*target) & kGuardScatter) == 0 && !g_BtData.tools.empty()) {
        const int32_t times = RollCount(3, 5);
        bool dropped = false;
        for (int32_t n = 0; n < times; ++n) {
            int32_t x = 0;
            int32_t y = 0;
            // Checked before an item is removed, so nothing leaves the bag without a free cell
            // having been found.
            if (!FindFreeCell(&x, &y, target->cellX, target->cellY, kCellForObject, nullptr, 0, 3, false))
                break;
            // Drawn anew each round, since the removal below shortens the bag and would leave old
            // indexes out of date.
            std::vector<int32_t> order;
            RandomPermutation(order, static_cast<int32_t>(g_BtData.tools.size()));
            int32_t chosen = -1;
            // There is no break, so the last fitting index of the random order wins, which is
            // still a random choice. An empty bag leaves -1 and ends the rounds.
            for (int32_t index : order) {
                const BtItem& item = g_BtData.tools[static_cast<size_t>(index)];
                if (!item.Has(kItemEquipMarks) && item.Has(kItemStealable))
                    chosen = index;
            }
            if (chosen < 0)
                break;
            PlaceItem(g_BtData.RemoveTool(chosen), target->cellX, target->cellY, false, 0, 3, false);
            dropped = true;
        }
        if (dropped) {
            LogTailLine(scene, "$0道具を/ばら撒いて/しまった%s@c！", 3, 6);
            PlaySeDelayed("se023", 100, 0.0);
        }
    }
    // The wait is extended even when the target is guarded or nothing fell.
    scene->ExtendWait(0.5);
}

} // namespace

// Runs the handlers in a fixed order, and one record may trigger several. The order matters: a
// trap field laid by a record, for example, would be swept away by its own erasure card.
void ApplySpecialOutcomes(CBtScene* scene, const BtOutcome& record)
{
    // Handlers may delete units: the target is looked up again after each.
    const auto target = [&record] { return record.Target(); };
    if (record.rustChange < 0 && target() != nullptr)
        Rust(scene, record, target());
    // Needs no target, since the curse works on the party's worn items.
    if (record.curseTrap)
        CurseOne(scene);
    if (record.curseDrink && target() != nullptr)
        Drink(scene, target(), true);
    if (record.holyDrink && target() != nullptr)
        Drink(scene, target(), false);
    // The weapon and armor handlers take from the party's bag, so a target that is not the player
    // must not reach them.
    if (record.knockWeapon && target() != nullptr && target()->IsPlayerRace())
        KnockWeapon(scene, target());
    if (record.takeOffArmor && target() != nullptr && target()->IsPlayerRace())
        TakeOffArmor(scene, target());
    if (record.steal)
        Steal(scene, record);
    if (record.summon && target() != nullptr)
        Summon(scene, target());
    if (record.trapField)
        SetTrapsEverywhere(scene);
    if (record.warp && target() != nullptr)
        Leave(scene, record, target());
    UseCard(scene, record);
    if (record.mapCard)
        RevealMap(scene);
    if (record.erasureCard)
        Erase(scene);
    if (record.revealTraps)
        RevealTraps(scene);
    if (record.forgetItems)
        ForgetItems(scene);
    // Looked up again here because the erasure above may have deleted the target.
    if (record.scatterItems && target() != nullptr)
        ScatterItems(scene, target());
}
