// What an action shows and sounds like: the battle cry, the cast effect, the
// hit effects and sounds, the target's damage reaction and the actor's voice
// on a miss. All of it is queued as delayed effects and labels.
#include <algorithm>
#include <cstring>
#include <utility>

#include "dungeon/battle/AttackContext.h"
#include "dungeon/battle/BattleRolls.h"
#include "dungeon/stage/BtOutcome.h"
#include "dungeon/unit/BattleUnit.h"
#include "dungeon/unit/UnitPoints.h"
#include "dungeon/unit/UnitRecords.h"
#include "effects/DelayEffect.h"
#include "gamedata/DirOffset.h"
#include "script/ScriptConstants.h"

namespace {

constexpr int32_t kMissPopup = 12000;
constexpr int32_t kExtraHitEffect = 13000;
constexpr int32_t kCriticalEffect = 13006;
constexpr int32_t kOneHitKillEffect = 13007;
constexpr int32_t kVoiceCharge = 10;
constexpr int32_t kVoiceSpin = 11;
constexpr int32_t kVoiceSkill = 13;
constexpr int32_t kVoiceHurt = 3;
constexpr int32_t kVoiceTrapHurt = 1;
constexpr int32_t kVoiceMiss = 4;

bool InRange(int32_t id, int32_t first, int32_t last) { return id >= first && id <= last; }

// The world step of one cell in a direction.
D3DXVECTOR3 WorldStep(int32_t direction)
{
    // The grid's y axis runs against the world's z axis, so y is negated: a step of (0, 1) on the
    // map becomes (0, 0, -1) in the world.
    const GridSquare step = GetDirOffset(direction);
    return {static_cast<float>(step.x), 0.0f, -static_cast<float>(step.y)};
}

void PlayHitSound(const AttackContext& c, double delay)
{
    // The buffer is one byte longer than the field in the record and starts zeroed, so a name that
    // fills the whole field still ends in a null character.
    char name[sizeof c.effect.hitSound + 1] = {};
    std::memcpy(name, c.effect.hitSound, sizeof c.effect.hitSound);
    if (name[0] != '\0')
        PlaySeDelayed(name, 100, delay);
}

} // namespace

void PlayBattleCry(const AttackContext& c)
{
    // An effect that carries the actor's own id gets no cry, and neither does an actor that is not
    // a creature.
    if (!c.animate || !c.actor->IsCreature() || c.effect.id == c.actor->Id())
        return;
    const int32_t id = c.effect.id;
    const double at = c.time + c.effect.startDelay;
    // The voice follows the effect's id, not the action's. Ids 31 to 34 speak 0.7 early, clamped
    // at zero: with a start at 0.5 the result would be -0.2 and becomes 0.0. Ids without a branch
    // of their own fall through to the skill voice.
    if (InRange(id, 11, 13) || InRange(id, 21, 23))
        c.actor->PlaySound(kVoiceCharge, at, 0);
    else if (id == 14 || id == 24)
        c.actor->PlaySound(kVoiceSpin, at, 0);
    else if (InRange(id, 15, 17) || InRange(id, 35, 37) || InRange(id, 931, 933) || id == TRAP_SCATTER ||
             id == TRAP_QUESTION)
        return;
    else if (InRange(id, 31, 34))
        c.actor->PlaySound(kVoiceSkill, std::max(at - 0.7, 0.0), 0);
    else
        c.actor->PlaySound(kVoiceSkill, at, 0);
}

void FireFlightEffect(int32_t kind, const D3DXVECTOR3& start, int32_t direction, int32_t distance, double at)
{
    // Start and end are raised by the same 2.0, so the shot flies level.
    const D3DXVECTOR3 from = start + D3DXVECTOR3(0.0f, 2.0f, 0.0f);
    const D3DXVECTOR3 to = from + WorldStep(direction) * (kCellSize * static_cast<float>(distance));
    // The flight lasts 0.0625 for each cell, so 4 cells take 0.25. ResolveAttack delays the hit by
    // the same rate, and the two must stay equal for the blow to land when the shot arrives.
    CreateDelayEffect(kind, &from.x, 1.0f, at, &to.x, distance * 0.0625);
}

void FireCastEffect(const AttackContext& c, int32_t distance)
{
    // Without a start effect nothing is drawn, but the caller still counts the flight time into
    // the hit.
    if (c.effect.startEffect == 0)
        return;
    const double at = c.time + c.effect.startDelay;
    if (c.skill.shape == kSkillAreaProjectile) {
        FireFlightEffect(c.effect.startEffect, c.actor->position, c.facing, distance, at);
        return;
    }
    // The other shapes have no flight: the effect gets the next cell in the facing direction as
    // its end point and a duration of 0.0. A large square is centred on the player unit instead of
    // the actor, as long as there is one.
    const D3DXVECTOR3 step = WorldStep(c.facing);
    const bool fromPlayer = c.skill.shape == kSkillAreaLargeSquare && g_PlayerUnit != nullptr;
    const CBattleUnit* from = fromPlayer ? g_PlayerUnit : c.actor;
    const D3DXVECTOR3 to = from->position + step * kCellSize;
    CreateDelayEffect(c.effect.startEffect, &from->position.x, 1.0f, at, &to.x, 0.0);
}

void ShowHit(const AttackContext& c, CBattleUnit* target, const BtOutcome& record, const TargetHit& hit, double delay)
{
    // A miss shows its popup above the target and ends here, so no hit effect, mark or sound is
    // queued for it.
    if (hit.missed) {
        const D3DXVECTOR3 popup = GetUnitLabelPoint(*target);
        CreateDelayEffectWithValue(kMissPopup, &popup.x, 0, delay);
        return;
    }
    // A skill without a hit effect also shows no critical or one-hit-kill mark and plays no hit
    // sound.
    if (c.effect.hitEffect == 0)
        return;
    const float lift = target->definition != nullptr ? UnitLabelHeight(*target->definition) : 0.0f;
    D3DXVECTOR3 at = target->position + D3DXVECTOR3(0.0f, lift, 0.0f);
    // For a band the effect is pulled back by 0.3 of a cell against the facing direction, which
    // puts it on the near side of the target.
    if (c.skill.shape == kSkillAreaBand && c.effect.hitSize > 0.0f)
        at -= WorldStep(c.facing) * (0.3f * kCellSize);
    CreateDelayEffect(c.effect.hitEffect, &at.x, c.effect.hitSize, delay, &c.actor->position.x, 0.0);
    // The two marks are independent: a hit with both flags set queues both effects and plays the
    // mark sound twice.
    const std::pair<bool, int32_t> marks[] = {{record.critical, kCriticalEffect}, {record.oneHitKill, kOneHitKillEffect}};
    for (const auto& [shown, kind] : marks) {
        if (!shown)
            continue;
        CreateDelayEffect(kind, &at.x, 1.0f, delay, nullptr, 0.0);
        PlaySeDelayed(c.partyActor ? "sb022" : "ef073", 100, delay);
    }
    PlayHitSound(c, delay);
    // Offsets count from the first hit, and the first zero ends the list. With a delay of 1.0 and
    // offsets 0.2, 0.4, 0, 0.6 there are extra hits at 1.2 and 1.4, and the last entry is not
    // read.
    for (int i = 0; i < 4; ++i) {
        const double offset = c.effect.extraHits[i];
        if (offset == 0.0)
            break;
        CreateDelayEffect(kExtraHitEffect, &at.x, c.effect.hitSize, delay + offset, nullptr, 0.0);
        PlayHitSound(c, delay + offset);
    }
}

void ShowDamageReaction(const AttackContext& c, CBattleUnit* target, double delay)
{
    if (!c.animate)
        return;
    const int32_t dir = c.action.dir;
    // The target normally turns to face the blow, half a turn from the action's direction: 1
    // becomes 5, and 6 becomes 10 % 8 = 2. A direction of -1 is passed on unchanged, since the sum
    // would turn it into the real direction 3.
    const int32_t facing = c.friendlyFire || dir == -1 || c.trapActor ? dir : (dir + 4) % 8;
    // The animation may not start before what the target already has queued: a hit at 0.5 on a
    // unit queued until 0.8 starts at 0.81.
    target->SetActionAnime("DAMAGE", std::max(delay, target->GetQueuedDelay() + 0.01), c.effect.recovery, facing);
    // The target is drawn one cell towards the actor while it shrinks to nothing, stays so for
    // 0.64 and then returns. The last offset and scale restore its place and size; without them it
    // would stay displaced and invisible.
    if (c.actionId == 150 || c.actionId == 240) { // swallowed whole, then spat out
        const D3DXVECTOR3 pull = WorldStep(DirTowards(*target, *c.actor));
        target->WaitMotion(delay);
        target->OffsetTo(pull * kCellSize, 0.16, LinearEase);
        target->ScaleTo({0.0f, 0.0f, 0.0f}, 0.16, LinearEase);
        target->WaitMotion(0.64);
        target->OffsetTo({0.0f, 0.0f, 0.0f}, 0.16, LinearEase);
        target->ScaleTo({1.0f, 1.0f, 1.0f}, 0.16, LinearEase);
    }
    target->PlaySound(c.trapActor ? kVoiceTrapHurt : kVoiceHurt, delay, 0);
}

void ShowMissReaction(const AttackContext& c, double delay)
{
    if (!c.animate)
        return;
    c.actor->PlaySound(kVoiceMiss, delay, 0);
    // When one of the two partnered races misses, its living partner answers 1.0 later.
    // PartnerRace gives 0 for other races, and a dead partner is not found.
    if (const int32_t partner = PartnerRace(c.actor->Id()); partner != 0)
        if (CBattleUnit* other = FindLivingRace(partner))
            other->PlaySound(kVoiceMiss, delay + 1.0, 'a');
}
