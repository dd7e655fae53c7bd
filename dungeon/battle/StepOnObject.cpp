// The player standing on a floor object: an item is picked up (or only
// stood on), a trap announces itself, the traps that act outside the attack
// resolution take effect, the substitute card takes a harmful trap's blow,
// and the trap's use count advances.
#include <algorithm>

#include "core/ScriptServices.h"
#include "dungeon/PartyQueries.h"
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
#include "dungeon/unit/BattleUnit.h"
#include "dungeon/unit/UnitNames.h"
#include "effects/DelayEffect.h"
#include "gamedata/BagAccess.h"
#include "gamedata/BtData.h"
#include "gamedata/IdRanges.h"
#include "script/ScriptConstants.h"

namespace {

constexpr uint32_t kGuardMap = 0x08000000;
constexpr uint32_t kGuardScatter = 0x00400000;
constexpr uint32_t kGuardRust = 0x00800000;
constexpr int kCalledMonsters = 4;

// The ailment guard bit of an ailment code.
constexpr uint32_t AilmentGuard(int code) { return 0x00010000u << (code - 1); }

// None and Harm both do nothing to the player in this file, but None returns before the substitute
// card is considered, while Harm can still spend one.
enum class TrapEffect { None, Harm, Scatter, Question, Call, MapInit, Warp, Fall, Exit };

struct TrapRule {
    TrapEffect effect;
    uint32_t guards; // flag bits besides the trap guard that keep it off; ~0: never blocked
};

// Maps a trap id to its effect and to the flag bits that keep it off. Ailment traps take the bit
// of their code: code 3 gives 0x00010000 << 2, which is 0x00040000. Harm rules need their bits
// too, since these decide whether a card is spent.
TrapRule RuleOf(int32_t trap)
{
    switch (trap) {
    case TRAP_HEAL_STO:
    case TRAP_HEAL_HP:
    case TRAP_HEAL_SP:
        return {TrapEffect::None, 0};
    case TRAP_DAMAGE_STO:
    case TRAP_DAMAGE_STO2:
        return {TrapEffect::Harm, kGuardFullness};
    case TRAP_POISON:
        return {TrapEffect::Harm, AilmentGuard(kCounterPoison)};
    case TRAP_SLEEP:
        return {TrapEffect::Harm, AilmentGuard(kCounterSleep)};
    case TRAP_CONFUSE:
        return {TrapEffect::Harm, AilmentGuard(kCounterConfusion)};
    case TRAP_PARALYSE:
        return {TrapEffect::Harm, AilmentGuard(kCounterParalysis)};
    case TRAP_SILENCE:
        return {TrapEffect::Harm, AilmentGuard(kCounterSilence)};
    case TRAP_SPEED_DOWN:
        return {TrapEffect::Harm, AilmentGuard(kCounterSlow)};
    case TRAP_ACID:
        return {TrapEffect::Harm, kGuardRust};
    case TRAP_SCATTER:
        return {TrapEffect::Scatter, kGuardScatter};
    case TRAP_QUESTION:
        return {TrapEffect::Question, 0};
    case TRAP_CALL:
        return {TrapEffect::Call, 0};
    case TRAP_MAP_INIT:
        return {TrapEffect::MapInit, kGuardMap};
    case TRAP_RANDOM_WARP:
    case TRAP_DTRAP:
        return {TrapEffect::Warp, 0};
    case TRAP_PITFALL:
    case TRAP_DEATH:
        return {TrapEffect::Fall, 0};
    case TRAP_EXIT:
    case TRAP_EXIT2:
    case TRAP_RESCUE:
        return {TrapEffect::Exit, 0};
    // An id without a case counts as harm that only the general trap guard keeps off.
    default:
        return {TrapEffect::Harm, 0};
    }
}

bool HasRoomFor(const BtItem& item)
{
    // An unidentified item needs a free bag entry of its own, because StepOnItem appends it and
    // never merges it into a stack. With maxTool 20, 19 entries leave room and 20 do not.
    if (item.IsUnidentified())
        return static_cast<int64_t>(g_BtData.tools.size()) < g_BtData.maxTool;
    return g_BtData.GetToolSpace(item.id, false) > 0;
}

void StepOnItem(CBtScene* scene, CBattleUnit* floorItem)
{
    BtItem& item = floorItem->item;
    // The item stays on the floor when the bag has no room, while fast forward is held, or while
    // ARMOR_MIO is worn. Only the line about standing on it is logged then.
    if (!HasRoomFor(item) || scene->fastHeld || IsEquipped(ARMOR_MIO)) {
        LogItemLine(scene, "$0%s%s%s の/上に/のった%s@c", item, 1, 3);
        return;
    }
    const ITEMINFO* kind = g_BtData.FindItemInfo(item.id);
    // `item` refers into the floor unit, which may be deleted below, so the pick-up message works
    // from this copy.
    BtItem taken = item;
    if (item.IsUnidentified() || kind == nullptr || kind->maxCount < 2) {
        if (g_BtData.IsToolFull())
            return;
        g_BtData.tools.push_back(item);
        delete floorItem;
    } else {
        // A stack may fit only in part. If 3 of 5 go into the bag, `taken` holds 3 and the floor
        // unit stays with 2; it is deleted only when nothing remains.
        taken.count = g_BtData.AddToolItem(item);
        item.count -= taken.count;
        if (item.count <= 0)
            delete floorItem;
    }
    PlaySeDelayed("sb050", 100, 0.0);
    LogItemLine(scene, "$0%s%s%s を/拾った%s@c", taken, 1, 3);
    scene->ExtendWait(0.08);
}

void AnnounceTrap(CBtScene* scene, CBattleUnit* trap)
{
    const int32_t id = trap->Id();
    if (id == TRAP_DEATH)
        LogBattleLine(scene, "%s@h$0死神に/呼ばれた%sっ！！@i", "[ff4040]", BattleMessageTail(6, 6));
    else
        LogBattleLine(scene, id == TRAP_EXIT || id == TRAP_EXIT2 ? "@h$0%s%s%s だ%s！@d" : "@h$0%s%s%s だ%s！@i",
                      "[40ff40]", UnitLogName(trap), "[]", BattleMessageTail(2, 4));
    scene->ExtendWait(0.08);
}

// The last bag item that may leave and nobody wears, or -1.
int32_t LastLooseItem()
{
    // The test reads the index before lowering it, so the unsigned counter runs from the last
    // entry down to 0 and an empty bag skips the loop.
    for (size_t i = g_BtData.tools.size(); i-- > 0;) {
        const BtItem& item = g_BtData.tools[i];
        if (item.Has(kItemStealable) && !item.Has(kItemEquipMarks))
            return static_cast<int32_t>(i);
    }
    return -1;
}

// Throws items out from the end of the bag until it is empty, no loose item is left or no free
// cell is found. Worn items and those without the stealable flag stay. The wait is added even when
// nothing was thrown.
void ScatterBag(CBtScene* scene, const CBattleUnit& player)
{
    bool scattered = false;
    while (!g_BtData.tools.empty()) {
        int32_t x = 0;
        int32_t y = 0;
        const int32_t index = LastLooseItem();
        // The search only proves that a cell is free before the item leaves the bag; its x and y
        // go unused, as PlaceItem gets the player's cell.
        if (index < 0 || !FindFreeCell(&x, &y, player.cellX, player.cellY, kCellForObject, nullptr, 0, 3, false))
            break;
        PlaceItem(g_BtData.RemoveTool(index), player.cellX, player.cellY, false, 0, 3, false);
        scattered = true;
    }
    if (scattered) {
        LogTailLine(scene, "$0道具を/ばら撒いて/しまった%s@c！", 3, 6);
        PlaySeDelayed("se023", 100, 0.0);
    }
    scene->ExtendWait(0.5);
}

void ForgetBag(CBtScene* scene)
{
    bool any = false;
    for (BtItem& item : g_BtData.tools) {
        if (item.Has(kItemEquipMarks))
            continue;
        item.flags |= kItemUnidentified;
        any = true;
    }
    // A bag that is empty or holds only worn items keeps its order and gives no message.
    if (!any)
        return;
    g_BtData.ShuffleTools();
    LogTailLine(scene, "$0道具が/わからなくなって/しまった%s@c！", 3, 6);
    PlaySeDelayed("se028", 100, 0.0);
}

void CallMonsters(CBtScene* scene, const CBattleUnit& player)
{
    bool appeared = false;
    for (int i = 0; i < kCalledMonsters; ++i) {
        int32_t x = 0;
        int32_t y = 0;
        // A failed search costs only this one monster, so fewer than four may come. The message
        // needs at least one that was really spawned.
        if (!FindFreeCell(&x, &y, player.cellX, player.cellY, kCellForCreature, nullptr, 0, 3, false))
            continue;
        if (CBattleUnit* monster = SpawnEnemy(PopulationLevel(), 0, x, y, 4)) {
            DropFromAbove(monster);
            appeared = true;
        }
    }
    if (appeared)
        LogTailLine(scene, "どこからともなく/$0妖怪が/あらわれた%s@c！", 3, 6);
}

void ForgetMap(CBtScene* scene)
{
    LogTailLine(scene, "$0マップを/忘れて/しまった%s@c！", 3, 6);
    // The revealed state has to go as well, and before RefreshVisibility below, so that the
    // refresh works from the cleared flag and the hidden map.
    if ((scene->flags & kSceneFloorRevealed) != 0) {
        LogTailLine(scene, "$0千里眼の/効果が/きれた%s@c", 3, 6);
        scene->flags &= ~kSceneFloorRevealed;
    }
    if (g_CurrentMap != nullptr)
        g_CurrentMap->HideAll();
    scene->SetObjectsVisible(false, false);
    scene->RefreshVisibility();
    PlaySeDelayed("se028", 100, 0.0);
}

// Only requests the end. SettleScene in the turn loop hands over to the story once the wait has
// run out and the outcome list is empty; the script then finds the result in these two variables.
void EndStage(CBtScene* scene, int32_t result, int32_t param, double wait)
{
    GetScriptServices().SetVar("BtlResult", result);
    GetScriptServices().SetVar("BtlParam", param);
    scene->exitRequested = true;
    scene->ExtendWait(wait);
}

// The card takes the blow: true when one was in the bag.
bool UseSubstitute(CBtScene* scene)
{
    const int32_t index = g_BtData.FindTool(CARD_STAND, false, false);
    if (index < 0)
        return false;
    // One card leaves the bag per blow, and the returned copy names it in the message.
    const BtItem card = g_BtData.TakeToolItem(index, 1);
    LogItemLine(scene, "$0%s%s%s が/身代わりに/なってくれた%s@c", card, 3, 6);
    return true;
}

// The value a trap reports to the script. The script learns which exit was
// taken from its id; an exit's own value (-1 from the trap table) counts
// only when whoever placed it set one.
int32_t TrapParam(const CBattleUnit& trap)
{
    const int32_t id = trap.Id();
    // An exit with -1 reports its own id and one with 5 reports 5. A pitfall with -1 still reports
    // -1.
    if ((id == TRAP_EXIT || id == TRAP_EXIT2) && trap.state.param < 0)
        return id;
    return trap.state.param;
}

// Who meets the trap's effect: the substitute card takes only the blow of a
// trap stepped on.
enum class TrapSource { Step, Effect };

// The trap's effect on the player; `param` is the trap's own value (an
// exit's or a pitfall's).
void TakeTrapEffect(CBtScene* scene, CBattleUnit* player, int32_t id, int32_t param, TrapSource source)
{
    const TrapRule rule = RuleOf(id);
    if (rule.effect == TrapEffect::None)
        return;
    // Exits are settled before the guards, so neither a trap guard nor a substitute card keeps the
    // player from leaving.
    if (rule.effect == TrapEffect::Exit) {
        EndStage(scene, id == TRAP_RESCUE ? BTLRSL_RESCUE : BTLRSL_EXIT, param, 0.5);
        return;
    }
    const uint32_t flags = UnitFlags(*player);
    // One matching guard bit is enough. The card is asked last because UseSubstitute already
    // spends it: a guarded player must not lose a card.
    if ((flags & (kGuardTraps | rule.guards)) != 0 || (source == TrapSource::Step && UseSubstitute(scene)))
        return;
    switch (rule.effect) {
    case TrapEffect::Scatter:
        ScatterBag(scene, *player);
        break;
    case TrapEffect::Question:
        ForgetBag(scene);
        break;
    case TrapEffect::Call:
        CallMonsters(scene, *player);
        break;
    case TrapEffect::MapInit:
        ForgetMap(scene);
        break;
    case TrapEffect::Warp:
        // The warp is only marked here. SettleScene removes the leaving unit later, when the
        // outcomes are used up.
        scene->SetLeavingUnit(player);
        scene->leavePending = true;
        scene->leaveEscaped = false;
        // Joined with the old value, so a plain warp does not cancel a scatter that is already
        // pending.
        scene->scatterAfterLeave = scene->scatterAfterLeave || id == TRAP_DTRAP;
        break;
    case TrapEffect::Fall:
        // Both traps end the stage with the pitfall result; only the sound differs here.
        PlaySeDelayed(id == TRAP_PITFALL ? "sb119" : "sb114", 100, 0.0);
        EndStage(scene, BTLRSL_PITFALL, param, 2.0);
        break;
    default: // the harm came through the attack resolution
        break;
    }
}

// A trap's use limit: the second value of its record, negative for none.
int32_t UseLimit(const CBattleUnit& trap) { return trap.trapInfo != nullptr ? trap.trapInfo->second : -1; }

// Announces the trap, applies its effect and then counts the use. Serial and state are saved
// first, because the effect may remove the trap and leave the pointer dangling.
void StepOnTrap(CBtScene* scene, CBattleUnit* player, CBattleUnit* trap)
{
    const uint64_t serial = trap->serial;
    const UnitStateBlock state = trap->state;
    AnnounceTrap(scene, trap);
    TakeTrapEffect(scene, player, trap->Id(), TrapParam(*trap), TrapSource::Step);
    trap = FindUnitBySerial(serial);
    if (trap == nullptr)
        return;
    // Puts back the state from before the effect, so that exactly one use is added whatever the
    // effect did to it.
    trap->state = state;
    trap->state.value += 1.0; // uses so far
    const int32_t limit = UseLimit(*trap);
    // With a limit of 3 the third step raises the value to 3 and removes the trap. A limit of 0
    // removes it on the first step, a negative one never.
    if (limit >= 0 && trap->state.value >= limit)
        delete trap;
}

} // namespace

void ResolveSteppedObject(CBtScene* scene, const BtOutcome& record)
{
    CBattleUnit* player = record.Target();
    CBattleUnit* object = record.Attacker();
    // The record names the player as target and the object as attacker. Any other unit as target
    // is ignored, so only the current player unit sets off objects here.
    if (player == nullptr || object == nullptr || player != g_PlayerUnit)
        return;
    if (object->IsItem())
        StepOnItem(scene, object);
    else if (object->IsTrap())
        StepOnTrap(scene, player, object);
    else
        return;
    // The object may be deleted by now and must not be touched after this point.
    scene->RefreshHud(false);
}

void ApplyTrapToPlayer(CBtScene* scene, int32_t trapId)
{
    if (scene == nullptr || g_PlayerUnit == nullptr)
        return;
    // Source Effect leaves the substitute card in the bag, though the guards still count. There is
    // no trap unit, so nothing is announced or counted, and an exit or pitfall id reports 0.
    TakeTrapEffect(scene, g_PlayerUnit, trapId, 0, TrapSource::Effect);
    scene->RefreshHud(false);
}
