// Attack resolution: one action of one unit becomes pending outcomes on the
// stage's queue and delayed effects. Nothing about a unit changes here; the
// outcome resolver applies the records later, in order.
#include "dungeon/battle/AttackResolution.h"

#include <algorithm>
#include <vector>

#include "core/ScriptServices.h"
#include "dungeon/battle/AttackContext.h"
#include "dungeon/battle/BattleRolls.h"
#include "dungeon/battle/OutcomeSteps.h"
#include "dungeon/floor/RogueMap.h"
#include "dungeon/stage/BtOutcome.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/stage/CellSearch.h"
#include "dungeon/unit/BattleUnit.h"
#include "dungeon/unit/UnitRecords.h"
#include "effects/DelayEffect.h"
#include "engine/system/Log.h"
#include "gamedata/BtData.h"
#include "gamedata/DirOffset.h"
#include "gamedata/IdRanges.h"
#include "script/ScriptConstants.h"

namespace {

constexpr int32_t kProjectileRange = 6;
// Must match the duration that FireFlightEffect gives the effect. At the full range of 6 cells the
// hit comes 0.375 after the start.
constexpr double kFlightPerCell = 0.0625;
constexpr double kDrainDelay = 0.3;

// Stand and EndStage both stop ResolveAttack before it looks up a skill. They differ only in its
// return value: true for Stand, false for EndStage.
enum class TrapRoute { Resolve, Stand, EndStage };

// Traps that act only through the outcome of standing on them, and those
// that end the stage, resolve nothing here.
TrapRoute RouteOfTrap(int32_t id)
{
    switch (id) {
    case TRAP_SCATTER:
    case TRAP_QUESTION:
    case TRAP_RANDOM_WARP:
    case TRAP_CALL:
    case TRAP_MAP_INIT:
    case TRAP_DTRAP:
        return TrapRoute::Stand;
    case TRAP_PITFALL:
    case TRAP_DEATH:
    case TRAP_EXIT:
    case TRAP_EXIT2:
    case TRAP_RESCUE:
        return TrapRoute::EndStage;
    default:
        return TrapRoute::Resolve;
    }
}

// These traps do good, so the player's protection against traps must not block them.
bool IsHealTrap(int32_t id) { return id == TRAP_HEAL_STO || id == TRAP_HEAL_HP || id == TRAP_HEAL_SP; }

void Queue(CBtScene* scene, const BtOutcome& record) { scene->outcomes.push_back(record); }

// Cards whose whole effect is one record on the user. Answers whether the
// action was one of them, and the result of the call in *result.
bool ResolveCard(const AttackContext& c, bool* result)
{
    // The record is filled before the card is known; for other items the default branch drops it
    // unqueued.
    BtOutcome record;
    record.SetTarget(c.actor);
    record.delay = c.time;
    switch (c.itemId) {
    case CARD_JUDG:
        record.identifyCard = true;
        break;
    case CARD_DISCURSE:
        record.uncurseCard = true;
        break;
    case CARD_REFINE:
        record.refineCard = true;
        break;
    case CARD_MAP_OPEN:
        record.mapCard = true;
        break;
    // This card queues no record. It sets the result for the script, asks the scene to exit and
    // keeps it waiting for 1.5. The action counts as handled although the result is false.
    case CARD_RETURN:
        GetScriptServices().SetVar("BtlResult", BTLRSL_RETURN);
        GetScriptServices().SetVar("BtlParam", 0);
        c.scene->exitRequested = true;
        c.scene->ExtendWait(1.5);
        *result = false;
        return true;
    // The effect is only decoration: if its record is missing or names no start effect, the card's
    // outcome is queued all the same. It is placed on the unit the camera follows, or on the user
    // if there is none.
    case CARD_ERASURE:
        record.erasureCard = true;
        if (const SKILLEFFECTINFO* effect = g_BtData.FindSkillEffectInfo(c.actionId);
            effect != nullptr && effect->startEffect != 0) {
            const CBattleUnit* watched = g_CameraTargetUnit != nullptr ? g_CameraTargetUnit : c.actor;
            CreateDelayEffect(effect->startEffect, &watched->position.x, 1.0f, c.time + effect->startDelay, nullptr,
                              0.0);
        }
        break;
    default:
        return false;
    }
    // Set after the switch so that each card that queues a record says which card was used.
    record.cardIndex = c.action.cardIndex;
    Queue(c.scene, record);
    *result = true;
    return true;
}

// A party member's weapon lends its attributes to its attacks and skills.
void AddWeaponAttributes(AttackContext* c)
{
    const int32_t index = g_BtData.FindEquippedTool(ITEMTYPE_WEAPON);
    const BtItem* weapon = index >= 0 ? g_BtData.GetToolItem(index) : nullptr;
    if (weapon == nullptr)
        return;
    // `free` is not advanced after a write; the search below steps over the slot because its code
    // is no longer 0. If the skill uses slots 0 and 1, the weapon's first attribute goes to slot 2
    // and the next to slot 3.
    int free = 0;
    for (const BtItemAttr& attr : weapon->attrs) {
        if (attr.code == 0)
            continue;
        while (free < 8 && c->skill.attrs[free].code != 0)
            ++free;
        // With the eight slots full, the weapon's remaining attributes are dropped; the skill's
        // own are not overwritten.
        if (free == 8)
            return;
        c->skill.attrs[free] = attr;
    }
}

// Self skills: one record on the actor and nothing else.
bool ResolveSelfSkill(const AttackContext& c)
{
    // For ids not listed nothing has been queued when this returns false, so the caller can go on
    // to ResolveTargets.
    BtOutcome record;
    switch (c.actionId) {
    case 31:
        record.hpToOne = true;
        break;
    case 32:
        record.revealTraps = true;
        break;
    case 884:
        record.trapField = true;
        break;
    case 822:
    case 882:
    case 941:
    case 951:
    case 963:
        record.summon = true;
        break;
    default:
        return false;
    }
    record.SetTarget(c.actor);
    record.delay = c.hitDelay;
    Queue(c.scene, record);
    // Recovery is added only when the skill has no hit effect: with a hit delay of 0.5 and a
    // recovery of 0.4 the wait reaches 0.9, otherwise 0.5.
    c.scene->ExtendWait(c.hitDelay + (c.effect.hitEffect == 0 ? c.effect.recovery : 0.0));
    return true;
}

// Whether the action touches the unit on a covered square.
bool Reaches(const AttackContext& c, const CBattleUnit& target)
{
    // The order of the tests matters: a thrown item strikes friend and foe whatever its target
    // kind, and a trap spares enemies before the kind is looked at.
    if (c.itemActor)
        return true;
    if (c.trapActor)
        return !target.IsEnemy();
    const int32_t kind = c.skill.targetKind;
    if (kind == 2 || kind == 4) {
        // Party members are spared by their own side unless friendly fire is on. A confused enemy
        // can strike other enemies as well, but not itself.
        if (c.partyActor)
            return !target.IsPlayerRace() || c.friendlyFire;
        if (c.enemyActor)
            return c.actor->Counter(kCounterConfusion) > 0 ? &target != c.actor : !target.IsEnemy();
        return true;
    }
    if (kind == 6)
        return !target.IsEnemy();
    return true;
}

// The plain attacks of the two sword-bearers need a clear line.
bool LineAllows(const AttackContext& c, const CBattleUnit& target)
{
    if (c.actionId != 10 && c.actionId != 20)
        return true;
    return c.actor->IsLineClear(target.cellX - c.actor->cellX, target.cellY - c.actor->cellY, false);
}

bool Counters(const AttackContext& c, const CBattleUnit& target)
{
    // Refusing the counter-attack's own id ends the recursion: CounterAttack calls ResolveAttack,
    // which comes back here for the counter's target. `dead` shows the state before this hit,
    // because its damage is only queued.
    if (c.actionId == kCounterAttackId || !c.Physical() || !c.partyActor || c.itemActor || target.dead)
        return false;
    return target.IsPlayerRace() || (target.IsEnemy() && (UnitRaceFlags(target) & kRaceCounters) != 0);
}

void CounterAttack(const AttackContext& c, CBattleUnit* target, double time)
{
    // The roles are swapped: the target becomes the actor, turned towards its attacker, and
    // strikes with its own status values. The nested call appends its records behind those already
    // queued for this hit.
    const BtAction counter = MakeAction(kActionAttack, target, DirTowards(*target, *c.actor), kCounterAttackId);
    double values[7];
    for (int i = 0; i < 7; ++i)
        values[i] = target->status.param.values[i];
    ResolveAttack(c.scene, counter, values, time, false, c.animate);
}

bool ResolveTargets(const AttackContext& c)
{
    std::vector<GridSquare> squares;
    // A thrown weapon's shot has already flown: it strikes where it fell.
    // Its record's range is the shot's reach, and as an item reaches
    // everyone, a square of that radius would strike the thrower too.
    if (c.itemActor && c.skill.shape == kSkillAreaProjectile)
        squares.push_back(c.hitSquare);
    else
        c.skill.GetAreaSquares(&squares, c.hitSquare, c.facing);
    bool reached = false;
    for (const GridSquare& square : squares) {
        // Squares without a tile or a unit are skipped, so an area may reach beyond the map.
        RogueTile* tile = g_CurrentMap != nullptr ? g_CurrentMap->TileAt(square.x, square.y) : nullptr;
        CBattleUnit* target = tile != nullptr ? tile->unit : nullptr;
        if (target == nullptr || !Reaches(c, *target) || !LineAllows(c, *target))
            continue;
        // Taken before `reached` is set, so it holds for one target only: the first unit that
        // passes the tests, not the first square.
        const bool first = !reached;
        reached = true;
        BtOutcome record;
        BtOutcome follower;
        BtOutcome drain;
        // The drain record acts on the attacker. Its target is set here because ResolveTargetHit
        // starts the other record afresh but leaves this one as it gets it.
        drain.SetTarget(c.actor);
        const TargetHit hit = ResolveTargetHit(c, target, &record, &follower, &drain);
        // Delay and attacker have to be set after ResolveTargetHit, which begins by resetting the
        // record and would wipe them. Only the first target's record carries the hit delay.
        record.delay = first ? c.hitDelay : 0.0;
        if (c.actor->IsCreature() && c.actionId != kCounterAttackId)
            record.SetAttacker(c.actor);
        Queue(c.scene, record);
        // A warp alone brings no follower, drain, hit effect or counter-attack.
        if (hit.warpOnly)
            continue;
        if (hit.hasFollower)
            Queue(c.scene, follower);
        // Stays 0 unless the effect slots took something for the actor; an empty drain is not
        // queued.
        if (drain.hpChange != 0) {
            drain.delay = first ? c.hitDelay + kDrainDelay : kDrainDelay;
            Queue(c.scene, drain);
        }
        ShowHit(c, target, record, hit, c.hitDelay);
        if (Counters(c, *target))
            CounterAttack(c, target, first ? c.hitDelay : 0.0);
        // Healing gives no damage reaction; a loss of HP or fullness, or an effect that took hold,
        // does.
        if (hit.affected || record.hpChange < 0 || record.fullnessChange < 0)
            ShowDamageReaction(c, target, c.hitDelay);
        if (hit.missed)
            ShowMissReaction(c, c.hitDelay);
    }
    // A target that was missed still counts as reached.
    return reached;
}

} // namespace

// Fills the context, then works in a fixed order. Traps that resolve nothing and cards with a
// record of their own leave before the skill is looked up. The cry and the cast effect come next,
// and the flight of a shot settles the square and time of the hit. Only then can self skills or
// targets be resolved, since both read the hit delay.
bool ResolveAttack(CBtScene* scene, const BtAction& action, const double values[7], double time, bool friendlyFire,
                   bool animate)
{
    if (scene == nullptr || action.actor == nullptr)
        return false;
    AttackContext c;
    c.scene = scene;
    c.action = action;
    c.actor = action.actor;
    std::copy(values, values + 7, c.values);
    c.time = time;
    c.friendlyFire = friendlyFire;
    c.animate = animate;
    c.actionId = action.value;
    c.itemId = IsItemId(action.member) ? action.member : 0;
    const int32_t actorId = c.actor->Id();
    c.itemActor = IsItemId(actorId);
    c.trapActor = IsTrapId(actorId);
    c.partyActor = IsPlayerRaceId(actorId);
    c.enemyActor = IsEnemyRaceId(actorId);
    // Only `facing` falls back to the unit's direction. `action.dir` keeps a negative value, which
    // ShowDamageReaction reads.
    c.facing = action.dir >= 0 ? action.dir : c.actor->GetDir();

    if (c.trapActor) {
        const TrapRoute route = RouteOfTrap(actorId);
        if (route != TrapRoute::Resolve) {
            scene->ExtendWait(time);
            return route == TrapRoute::Stand;
        }
        // Either the status flag or the card among the tools is enough. A guarded trap still
        // reaches its target, but takes nothing and applies no effect slots.
        c.guarded = !IsHealTrap(actorId) &&
                    ((PlayerFlags() & kGuardTraps) != 0 || g_BtData.FindTool(CARD_STAND, false, false) >= 0);
    }
    if (bool result = false; c.itemId != 0 && ResolveCard(c, &result))
        return result;

    const SKILLINFO* skill = g_BtData.FindSkillInfo(c.actionId);
    // An unknown id is logged and queues nothing, yet the scene still waits until the action's
    // start time.
    if (skill == nullptr) {
        LogPrintf("ResolveAttack: no skill %d.", c.actionId);
        scene->ExtendWait(time);
        return false;
    }
    c.skill = *skill;
    // Without an effect record the zeroed one stays, so its delays are 0 and its effects are
    // absent.
    if (const SKILLEFFECTINFO* effect = g_BtData.FindSkillEffectInfo(c.actionId))
        c.effect = *effect;
    // Items used by a party member do not get the weapon's attributes. This must come before the
    // targets are resolved, because the effect slots read them from the skill copy.
    if (c.partyActor && (action.kind == kActionAttack || action.kind == kActionSkill))
        AddWeaponAttributes(&c);

    PlayBattleCry(c);
    c.hitSquare = {c.actor->cellX, c.actor->cellY};
    c.hitTime = time;
    if (c.skill.shape != kSkillAreaProjectile) {
        FireCastEffect(c, 0);
    } else if (!c.itemActor) {
        int32_t distance = 0;
        // The search gives the number of cells the shot flies. From (5, 5) with a step of (1, 0)
        // and a distance of 3 it lands on (8, 5), 0.1875 after the start. The clamp keeps the
        // result within 0 to 6 cells.
        FindThrowTarget(&distance, c.actor->cellX, c.actor->cellY, c.facing, kProjectileRange, c.enemyActor);
        distance = std::clamp(distance, 0, kProjectileRange);
        const GridSquare step = GetDirOffset(c.facing);
        c.hitSquare = {c.actor->cellX + distance * step.x, c.actor->cellY + distance * step.y};
        c.hitTime = time + distance * kFlightPerCell;
        FireCastEffect(c, distance);
    }
    // A thrown item whose action flies acts where it came down: the throw was
    // its flight and showed its cast effect (ThrowItem).
    c.hitDelay = c.hitTime + c.effect.hitTime;

    if (ResolveSelfSkill(c))
        return true;
    const bool reached = ResolveTargets(c);
    // A skill with a hit effect that reached nobody skips the recovery: with a hit delay of 0.8
    // and a recovery of 0.5 the wait reaches 0.8 instead of 1.3.
    scene->ExtendWait(c.hitDelay + (reached || c.effect.hitEffect == 0 ? c.effect.recovery : 0.0));
    return reached;
}

void ApplyEffectToUnit(CBattleUnit* unit, int effectId)
{
    if (unit == nullptr)
        return;
    // The bag traps have no amount to resolve: they act on the player as
    // when it steps on them.
    if (unit == g_PlayerUnit && (effectId == TRAP_SCATTER || effectId == TRAP_QUESTION)) {
        ApplyTrapToPlayer(g_BtScene, effectId);
        return;
    }
    // The unit is its own actor, so its id and not the effect's decides whether ResolveAttack
    // treats this as a trap. That call returns at once when there is no scene.
    const BtAction action = MakeAction(kActionSkill, unit, unit->GetDir(), effectId);
    double values[7];
    for (int i = 0; i < 7; ++i)
        values[i] = unit->status.param.values[i];
    ResolveAttack(g_BtScene, action, values, 0.0, false, true);
}
