// One target of an action: warps, the value by the skill's amount kind, the
// hit, miss and critical rules of damage, the effect slots and the special
// skills.
#include <algorithm>
#include <cmath>

#include "dungeon/PartyQueries.h"
#include "dungeon/battle/AttackContext.h"
#include "dungeon/battle/BattleRolls.h"
#include "dungeon/battle/DamageFormula.h"
#include "dungeon/battle/StatusRolls.h"
#include "dungeon/stage/BtOutcome.h"
#include "dungeon/unit/BattleUnit.h"
#include "dungeon/unit/UnitRecords.h"
#include "engine/system/Random.h"
#include "gamedata/BagAccess.h"
#include "gamedata/BtData.h"
#include "gamedata/IdRanges.h"
#include "script/ScriptConstants.h"

namespace {

constexpr int32_t kAmountFullness = 100;
constexpr int32_t kAmountHp = 101;
constexpr int32_t kAmountSpirit = 102;
constexpr int32_t kAmountExp = 106;
constexpr uint32_t kPlayerReadsMinds = 0x00000002;
constexpr uint32_t kGuardSteal = 0x00400000;
constexpr uint32_t kCriticalHits = 0x00000200;
constexpr int32_t kFleeSkill = 33;
constexpr int32_t kTwinStrike = 290;
constexpr int32_t kColdBreath = 231;

bool WarpsOnly(const AttackContext& c)
{
    return c.itemId == DRINK_RANDOM_WARP || c.actionId == kFleeSkill || c.actionId == 281 || c.actionId == 311;
}

// The wall that a thrown or worn great sword cuts: a physical hit of a
// party member wearing it, or the sword thrown, misses it.
bool MissesWall(const AttackContext& c, const CBattleUnit& target)
{
    if (target.Id() != RACE_NURIKABE)
        return false;
    // For a thrown item the actor is the item itself, so what the party wears does not matter.
    if (c.itemActor)
        return c.actor->item.id == SWORD_ZANTETSU;
    return c.partyActor && c.Physical() && IsEquipped(SWORD_ZANTETSU);
}

bool IsThrownWeapon(const AttackContext& c)
{
    return c.itemActor && ItemTypeOfKind(c.actor->item.id) == ITEMTYPE_WEAPON;
}

// The HP a harmful hit takes, following the miss rules first; 0 on a miss.
double HarmfulHp(const AttackContext& c, CBattleUnit& target, double v, BtOutcome* record, BtOutcome* follower,
                 TargetHit* hit)
{
    // Both miss rules come before the damage and the critical roll, so a missed hit draws no
    // random number for them.
    if (MissesWall(c, target)) {
        hit->missed = true;
        return 0.0;
    }
    // Mind reading avoids one physical hit and is used up by it. Counter kinds start at 1 and the
    // record's array at 0, hence the index one lower.
    if (target.Counter(kCounterMindReading) > 0 && c.Physical()) {
        hit->missed = true;
        record->counters[kCounterMindReading - 1] = -999;
        const uint32_t flags = PlayerFlags();
        // The roll stands last, so a number is drawn only when the other conditions hold. The
        // follower turns the roles round: it acts on the player and names the target as attacker.
        if (target.Id() == RACE_SATORI && c.actor == g_PlayerUnit && (flags & kPlayerReadsMinds) != 0 &&
            (flags & kGuardSteal) == 0 && RollOneIn(3)) {
            *follower = BtOutcome{};
            follower->SetTarget(c.actor);
            follower->SetAttacker(&target);
            hit->hasFollower = true;
        }
        return 0.0;
    }
    // Reached only after the miss rules, so the second record never follows a miss. It is aimed at
    // the same target.
    if (c.actionId == kTwinStrike && RollOneIn(2)) {
        *follower = BtOutcome{};
        follower->SetTarget(&target);
        follower->SetAttacker(c.actor);
        hit->hasFollower = true;
    }

    DamageFactors f;
    f.attack = v;
    const bool thrownWeapon = IsThrownWeapon(c);
    if (thrownWeapon)
        f.attack += c.actor->item.refine;
    // Thrown weapons are never critical. Otherwise the hit must be physical, and either the party
    // member's flag or the skill's own flag allows it.
    const bool mayCritical =
        !thrownWeapon && c.Physical() &&
        ((c.partyActor && (UnitFlags(*c.actor) & kCriticalHits) != 0) || (c.skill.flags & kSkillAnyCritical) != 0);
    // Three in ten, and drawn only if a critical is possible. On a puzzle stage RollPercent always
    // succeeds, so each hit that may be critical is.
    f.critical = mayCritical && !IsBossLike(target.Id()) && RollPercent(0.3);
    record->critical = f.critical;
    f.defence = target.status.param.values[kStatDefence];
    f.ignoreDefence = (c.skill.flags & kSkillIgnoresDefence) != 0;
    f.attackUp = c.Physical() && c.actor->Counter(kCounterAttackUp) > 0;
    f.defenceUp = target.Counter(kCounterDefenceUp) > 0;
    f.weakArm = c.Physical() && c.actor->Id() == RACE_TSUBAKI;
    const bool partyTarget = target.IsPlayerRace();
    // The number of matching ornaments owned is the percentage, capped at 100: 120 of them give
    // 100.
    if (c.enemyActor && partyTarget)
        f.guardPercent = std::min(g_BtData.CountToolItem(GetRaceOrnament(c.actor->Id()), false), 100);
    // Each of the two worn pieces adds one halving, so the count is 0, 1 or 2.
    if (c.actionId == kColdBreath && partyTarget)
        f.halvings = (IsEquipped(ORNAMENT_ICE) ? 1 : 0) + (IsEquipped(ARMOR_SAILOR_T) ? 1 : 0);
    // This range test relies on the card ids being consecutive. The factors multiply: a target
    // that met both this rule and the next would have a scale of 0.375.
    if (IsBossId(target.Id()) && c.actionId >= CARD_HEAL && c.actionId <= CARD_THUNDER3)
        f.scale *= 0.75;
    if (target.Id() == RACE_WARRIOR)
        f.scale *= 0.5;
    // Negated because a loss is a negative change; the callers test for hpChange < 0.
    return -DamageAmount(f);
}

} // namespace

// Starts the record afresh, then adds to it in turn: warps, the amount, the effect slots and the
// special actions. HarmfulHp sets `missed`, which keeps the effect slots from being applied. The
// caller uses the returned flags to decide what to queue and show.
TargetHit ResolveTargetHit(const AttackContext& c, CBattleUnit* target, BtOutcome* record, BtOutcome* follower,
                           BtOutcome* drain)
{
    TargetHit hit;
    hit.reached = true;
    *record = BtOutcome{};
    record->SetTarget(target);
    if (WarpsOnly(c)) {
        record->warp = true;
        record->escaped = c.actionId == kFleeSkill;
        hit.warpOnly = true;
        return hit;
    }
    // Unlike the actions above, these two warp in addition to their amount and effect slots.
    if (c.actionId == 910 || c.actionId == 931)
        record->warp = true;

    const int32_t kind = c.skill.targetKind;
    const bool harmful = kind == kTargetHarmful;
    // Other target kinds carry no amount and go straight to the effect slots.
    if (kind >= 1 && kind <= 3) {
        const double v = SkillBaseValue(c.skill, c.values);
        const double sign = harmful ? -1.0 : 1.0;
        switch (c.skill.amountKind) {
        case kAmountFullness:
            if (!(harmful && c.guarded)) {
                // Truncation goes towards zero on both sides: 12.7 gives +12 as a gain and -12 as
                // a loss.
                record->fullnessChange = std::trunc(v * sign);
                if (record->fullnessChange < 0 && ((UnitFlags(*target) & kGuardFullness) != 0 || c.guarded))
                    record->fullnessChange = 0;
            }
            break;
        case kAmountSpirit:
            if (!(harmful && c.guarded))
                record->spiritChange = std::trunc(v * sign);
            break;
        case kAmountExp:
            record->expChange = std::trunc(v * sign);
            break;
        case kAmountHp:
            if (!harmful) {
                record->hpChange = std::trunc(v);
                // Healing hurts races with this flag: 20.6 gives -20 instead of +20, and the
                // checks for an HP loss below then apply to it too.
                if ((UnitRaceFlags(*target) & kRaceHeals) != 0)
                    record->hpChange = -record->hpChange;
            } else if (!c.guarded) {
                record->hpChange = HarmfulHp(c, *target, v, record, follower, &hit);
            }
            break;
        default:
            break;
        }
        // Only a real loss of HP gets here. It ends sleep one time in five and mind reading
        // without a roll; physical hits have already used up the latter by missing.
        if (record->hpChange < 0) {
            if (target->Counter(kCounterSleep) > 0 && RollOneIn(5))
                record->counters[kCounterSleep - 1] = -999;
            if (target->Counter(kCounterMindReading) > 0)
                record->counters[kCounterMindReading - 1] = -999;
        }
    }

    if (!hit.missed && !c.guarded) {
        const SlotTarget slotTarget{target, target->IsPlayerRace(), c.itemActor || c.itemId != 0};
        hit.affected = ApplyEffectSlots(c.skill.attrs, slotTarget, record, drain);
    }
    // Marking the target as affected makes ResolveTargets play the damage reaction, although no HP
    // is lost.
    if (c.trapActor && !c.guarded && c.actionId == TRAP_CURSE) {
        record->curseTrap = true;
        hit.affected = true;
    }
    // These four depend on the action's id alone and are set even after a miss.
    record->holyDrink = c.actionId == DRINK_HOLY;
    record->curseDrink = c.actionId == DRINK_CURSE;
    record->forgetItems = c.actionId == 961;
    record->scatterItems = c.actionId == 962;
    return hit;
}
