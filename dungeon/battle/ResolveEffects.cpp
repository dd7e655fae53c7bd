// The outcome resolver: applies the queued records whose delay has run out,
// front first. Delays are chained, each counting from the firing of the
// record before it. A record whose unit is dead or gone is dropped.
#include <algorithm>
#include <cmath>

#include "dungeon/PartyQueries.h"
#include "dungeon/battle/AttackResolution.h"
#include "dungeon/battle/BattleRolls.h"
#include "dungeon/battle/BattleText.h"
#include "dungeon/battle/OutcomeSteps.h"
#include "dungeon/message/BattleMessage.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/unit/BattleUnit.h"
#include "dungeon/unit/UnitNames.h"
#include "dungeon/unit/UnitPoints.h"
#include "effects/DelayEffect.h"
#include "gamedata/BtData.h"
#include "gamedata/Int32Range.h"
#include "script/ScriptConstants.h"

namespace {

constexpr int32_t kPopupFullnessGain = 12002;
constexpr int32_t kPopupFullnessLoss = 12003;
constexpr int32_t kPopupHpGain = 12004;
constexpr int32_t kPopupHpLoss = 12005;
constexpr uint32_t kExpBonus = 0x02000000;
constexpr int32_t kVoiceHungry = 14;
constexpr int32_t kVoiceWeak = 6;

void Popup(int32_t kind, const CBattleUnit& unit, double change)
{
    const D3DXVECTOR3 at = GetUnitHeadPoint(unit);
    CreateDelayEffectWithValue(kind, &at.x, TruncateToInt32(change), 0.0);
}

// A fullness loss of the party grows with the gluttonous equipment.
double FullnessLoss(const CBattleUnit& target, double change)
{
    // The doublings below stack: a loss of 1 becomes 8 with all three items. Gains and units
    // outside the party's races pass unchanged.
    if (change >= 0 || !target.IsPlayerRace())
        return change;
    if (g_BtData.FindTool(SPEAR_GUNGNIR, false, false) >= 0)
        change *= 2;
    if (IsEquipped(ARMOR_MIO))
        change *= 2;
    if (IsEquipped(SWORD_LEVATEINN))
        change *= 2;
    return change;
}

void LogFullness(CBtScene* scene, BtOutcome* record, const CBattleUnit& target)
{
    // The enlarged loss is written back to the record, because ApplyOutcome later takes the amount
    // for the status change from there.
    record->fullnessChange = FullnessLoss(target, record->fullnessChange);
    const double change = record->fullnessChange;
    if (change == 0 || std::isnan(change))
        return;
    const int32_t amount = TruncateToInt32(std::fabs(change));
    if (!record->noMessage) {
        if (change < 0)
            LogBattleLine(scene, "お腹が/ %s%d%s へった%s@p", "[ff4040]", amount, "[]", BattleMessageTail(2, 5));
        else
            LogBattleLine(scene, "お腹が/ %s%d%s ふくれた%s@q", "[00ffff]", amount, "[]", BattleMessageTail(1, 3));
    }
    if (change > 0)
        g_BtData.turnStep = 0; // the count towards the next hunger point starts over
    if (!record->noPopup)
        Popup(change < 0 ? kPopupFullnessLoss : kPopupFullnessGain, target, change);
}

// The HP a change really makes: a party member's gain stops at its maximum
// (so regeneration at full HP restores nothing).
double EffectiveHpChange(const CBattleUnit& unit, double change)
{
    // With 95 of 100 HP a gain of 10 counts as 5, and HP already above the maximum give 0, not a
    // negative gain. Only the line and the popup use this result; the record keeps its own amount.
    if (change <= 0 || !unit.IsPlayerRace())
        return change;
    // The packed block is read by value.
    const double maxHp = unit.status.param.values[kStatMaxHp];
    const double hp = unit.status.param.values[kStatHp];
    return std::min(change, std::max(std::max(maxHp, 0.0) - hp, 0.0));
}

void LogHp(CBtScene* scene, BtOutcome* record, CBattleUnit* target)
{
    const double change = EffectiveHpChange(*target, record->hpChange);
    const bool talk = !record->noMessage;
    // A one-hit kill shows its own line in place of the damage figure and gets no popup. A
    // critical hit adds a line before the usual damage line.
    if (change < 0 && record->oneHitKill) {
        if (talk)
            LogBattleLine(scene, "@f一撃/必殺%s！！！@j", BattleMessageTail(4, 8));
    } else if (change < 0) {
        if (talk && record->critical)
            LogBattleLine(scene, "@fクリティカル/ヒット%s！！@k", BattleMessageTail(3, 6));
        if (talk)
            LogBattleLine(scene, "$0%s%s%s@%s に/ %s%d%s の/ダメージ%s！@e$1", GetNameColor(target), UnitLogName(target),
                          "[]", GetNameSuffix(target), "[ff4040]", TruncateToInt32(-change), "[]",
                          BattleMessageTail(2, 5));
        if (!record->noPopup)
            Popup(kPopupHpLoss, *target, change);
    } else if (change > 0) {
        if (talk)
            LogBattleLine(scene, "$0%s%s%s@%s の/$0体力が/ %s%d%s 回復した%s@c", GetNameColor(target),
                          UnitLogName(target), "[]", GetNameSuffix(target), "[00ffff]", TruncateToInt32(change), "[]",
                          BattleMessageTail(1, 3));
        if (!record->noPopup)
            Popup(kPopupHpGain, *target, change);
    }
    if (record->hpToOne) {
        if (talk)
            LogBattleLine(scene, "$0%s%s%s@%s の/$0体力が/ %s%d%s になった%s@c", GetNameColor(target),
                          UnitLogName(target), "[]", GetNameSuffix(target), "[ff4040]", 1, "[]",
                          BattleMessageTail(2, 5));
        // Replaces the record's HP change, so the status change lands on exactly 1: from 37 HP it
        // becomes -36. This must follow the lines above, which report the original amount.
        record->hpChange = -(target->status.param.values[kStatHp] - 1.0);
    }
}

void LogSpirit(CBtScene* scene, const BtOutcome& record, CBattleUnit* target)
{
    const double change = record.spiritChange;
    if (record.noMessage || change == 0 || std::isnan(change))
        return;
    // A gain of 10 or more is announced as a full recovery without a number; 9 still shows its
    // figure.
    if (change < 0)
        LogBattleLine(scene, "$0%s%s%s@%s の/$0気力が/ %s%d%s へった%s@c", GetNameColor(target), UnitLogName(target),
                      "[]", GetNameSuffix(target), "[ff4040]", TruncateToInt32(-change), "[]",
                      BattleMessageTail(2, 5));
    else if (change < 10)
        LogBattleLine(scene, "$0%s%s%s@%s の/$0気力が/ %s%d%s 回復した%s@c", GetNameColor(target), UnitLogName(target),
                      "[]", GetNameSuffix(target), "[00ffff]", TruncateToInt32(change), "[]",
                      BattleMessageTail(1, 3));
    else
        LogBattleLine(scene, "$0%s%s%s@%s の/$0気力が/全回復した%s@c", GetNameColor(target), UnitLogName(target), "[]",
                      GetNameSuffix(target), BattleMessageTail(1, 3));
}

} // namespace

int32_t BonusExperience(double amount)
{
    const int32_t gain = TruncateToInt32(amount);
    // The larger result wins: a gain of 1 becomes 2, as a quarter more truncates back to 1, while
    // 10 becomes 12. The 64-bit sum keeps the largest gain from overflowing.
    if (gain >= 1 && (PlayerFlags() & kExpBonus) != 0)
        return std::max(ClampToInt32(int64_t{gain} + 1), TruncateToInt32(gain * 1.25));
    return gain;
}

namespace {

void LogExperience(CBtScene* scene, const BtOutcome& record, const CBattleUnit& target)
{
    const int32_t change = BonusExperience(record.expChange);
    if (change == 0 || !target.IsPlayerRace())
        return;
    if (!record.noMessage) {
        // The loss is negated in 64 bits because the lowest 32-bit value has no positive
        // counterpart.
        if (change > 0)
            LogBattleLine(scene, "%s%d%s の/$0経験値を/手に入れた%s@c", "[ffffff]", change, "[]", BattleMessageTail(1, 3));
        else
            LogBattleLine(scene, "%s%d%s の/$0経験値を/失った%s@c", "[ff4040]", ClampToInt32(-int64_t{change}), "[]",
                          BattleMessageTail(2, 5));
    }
    // Experience goes straight to the scene and is not part of the StatusChange built later. It is
    // granted even when the record suppresses its message.
    scene->GainExp(change);
}

// Below a share of a maximum (never below a maximum of 0 or less).
bool Below(double value, double maximum, double share) { return maximum > 0 && value < share * maximum; }

int HungerLevel(const CBattleUnit& unit)
{
    // Counts the thresholds passed, from 0 to 3. With a maximum of 100, a fullness of 25 gives 0,
    // 15 gives 1, 5 gives 2 and 0 gives 3.
    const double f = unit.status.param.values[kStatFullness];
    const double m = unit.status.param.values[kStatMaxFullness];
    return (Below(f, m, 0.2) ? 1 : 0) + (Below(f, m, 0.1) ? 1 : 0) + (m > 0 && f <= 0 ? 1 : 0);
}

bool IsWeak(const CBattleUnit& unit)
{
    return Below(unit.status.param.values[kStatHp], unit.status.param.values[kStatMaxHp], 0.2);
}

void ApplyOutcome(CBtScene* scene, BtOutcome record)
{
    // The record is the function's own copy, so the logging steps can adjust its amounts. They run
    // before the status change because the HP lines are worked out from the values the target
    // still has.
    CBattleUnit* target = record.Target();
    if (target == nullptr || target->dead)
        return;
    LogFullness(scene, &record, *target);
    LogHp(scene, &record, target);
    LogSpirit(scene, record, target);
    LogExperience(scene, record, *target);

    // These snapshots must be taken before ApplyStatusChange, as the voices and status lines below
    // react to the difference, not to the state itself.
    const int hungerBefore = HungerLevel(*target);
    const bool weakBefore = IsWeak(*target);
    int32_t countersBefore[kStatusCounterCount];
    for (int i = 0; i < kStatusCounterCount; ++i)
        countersBefore[i] = target->Counter(i);

    StatusChange change;
    change.fullness = record.fullnessChange;
    change.hp = record.hpChange;
    change.spirit = record.spiritChange;
    change.counters[kCounterCureAll] = record.cureAll;
    // The record's counters have no cure-all entry, so they sit one place lower: its entry 0 fills
    // counter 1.
    for (int i = 1; i < kStatusCounterCount; ++i)
        change.counters[i] = record.counters[i - 1];
    target->ApplyStatusChange(change);
    // Death is only marked here. The unit stays in the list so that ResolveDefeat and its closing
    // animation can still use it.
    if (target->IsCreature() && target->status.param.values[kStatHp] <= 0) {
        target->dead = true;
        target->SetActionAnime("DAMAGE", 0.0, 0.0, -1);
    }

    double voiceDelay = 0.5;
    // Only a rise in level speaks, so a player who stays hungry is not heard on each record. The
    // longer delay then makes later voices wait for this one.
    if (target == g_PlayerUnit && HungerLevel(*target) > hungerBefore) {
        target->PlaySound(kVoiceHungry, 1.5, 0);
        PlaySeDelayed("se025", 100, 0.5);
        voiceDelay = 2.5;
    }
    // Speaks once on crossing below a fifth of the maximum HP. A living partner answers at the
    // same moment, and the delay grows by a second for the voices after it.
    if (!weakBefore && IsWeak(*target) && !target->dead) {
        target->PlaySound(kVoiceWeak, voiceDelay, 0);
        if (const int32_t partner = PartnerRace(target->Id()); partner != 0)
            if (CBattleUnit* other = FindLivingRace(partner))
                other->PlaySound(kVoiceWeak, voiceDelay, 'a');
        voiceDelay += 1.0;
    }
    LogStatusChanges(scene, record, target, countersBefore, &voiceDelay);

    // The steps below may remove the unit, which would leave the pointer dangling. The serial lets
    // it be looked up afresh, and null means it is gone.
    const uint64_t serial = target->serial;
    ApplySpecialOutcomes(scene, record);
    ResolveSteppedObject(scene, record);
    target = FindUnitBySerial(serial);
    if (target == nullptr)
        return;
    // Falling and splitting exclude each other: only a survivor that lost HP may split. The target
    // must not be used after this, as a split deletes it.
    if (target->dead)
        ResolveDefeat(scene, record, target, voiceDelay);
    else if (record.hpChange < 0)
        SplitUnit(scene, target);
}

// A fallen unit has played out when nothing of it is still moving or due:
// its hit is over (its death clip, which keeps the busy flag for good, may
// play on) and its fade has ended.
bool HasFallenOut(const CBattleUnit& unit)
{
    return (!unit.busy || unit.clipLabel == "DEATH") && !unit.moving && unit.delayedLabels.empty() &&
           unit.GetMotionTime(kMotionColor, false) <= 0;
}

// Fallen units other than the player leave once they have played out.
void RemoveFallenUnits()
{
    for (size_t i = 0; i < g_UnitList.size();) {
        auto* unit = static_cast<CBattleUnit*>(g_UnitList[i]);
        // Deleting shifts the next unit into this slot, so the index advances only when nothing
        // was removed.
        if (unit->dead && unit != g_PlayerUnit && HasFallenOut(*unit))
            delete unit; // leaves g_UnitList
        else
            ++i;
    }
}

} // namespace

void ResolveEffects(CBtScene* scene, double dt)
{
    if (scene == nullptr)
        return;
    while (!scene->outcomes.empty()) {
        BtOutcome& front = scene->outcomes.front();
        // Each record that reaches the front is charged the full dt, so several can fire in one
        // call. With dt 0.1 and delays of 0.1, 0 and 0.5, the first two fire and the third keeps
        // 0.4.
        front.delay -= dt;
        if (front.delay > 0)
            break;
        // Copied and taken off the queue before it is applied: erasing invalidates the reference,
        // and applying the record may change the queue.
        const BtOutcome record = front;
        scene->outcomes.erase(scene->outcomes.begin());
        ApplyOutcome(scene, record);
    }
    // Runs even with an empty queue, since a fade can end long after the last record was applied.
    RemoveFallenUnits();
    scene->RefreshHud(false);
}
