// What one call of the attack resolution knows about its action while it
// walks the targets: the actor, the skill (with the weapon's attributes),
// its timing and where it lands.
#pragma once

#include <cstdint>

#include "dungeon/unit/BattleUnit.h"
#include "dungeon/unit/BtAction.h"
#include "gamedata/SkillRecords.h"

class CBtScene;
class CBattleUnit;
struct BtOutcome;

// Skill flags.
constexpr int32_t kSkillIgnoresDefence = 0x1;
constexpr int32_t kSkillPhysical = 0x2;
constexpr int32_t kSkillAnyCritical = 0x4;

// Target kinds.
constexpr int32_t kTargetHarmful = 2;

// The action id of a counter-attack.
constexpr int32_t kCounterAttackId = 331;

struct AttackContext {
    CBtScene* scene = nullptr;
    BtAction action{};
    CBattleUnit* actor = nullptr; // lives through the call
    double values[7] = {};
    double time = 0.0;
    bool friendlyFire = false;
    bool animate = false;

    int32_t actionId = 0;
    int32_t itemId = 0;       // the item of an item action; 0 none
    bool itemActor = false;   // a thrown item
    bool trapActor = false;
    bool partyActor = false;
    bool enemyActor = false;
    bool guarded = false;     // a harmful trap that cannot touch the player
    int32_t facing = 0;       // the action's direction, else the actor's
    SKILLINFO skill{};        // a copy: the weapon's attributes are added
    SKILLEFFECTINFO effect{}; // zero when the action has none
    GridSquare hitSquare{0, 0};
    double hitTime = 0.0;     // the start time, plus a projectile's flight
    double hitDelay = 0.0;    // hitTime + the effect's hit time

    bool Physical() const { return (skill.flags & kSkillPhysical) != 0; }
};

// The direction from one unit's cell towards another's (-1 on the same cell).
inline int32_t DirTowards(const CBattleUnit& from, const CBattleUnit& to)
{
    const auto sign = [](int32_t v) { return (v > 0) - (v < 0); };
    return DirFromDelta(sign(to.cellX - from.cellX), sign(to.cellY - from.cellY));
}

// The outcome of the action on one target, before it is queued.
struct TargetHit {
    bool reached = false;  // false: the target is left alone
    bool warpOnly = false; // a warp record and nothing else
    bool missed = false;
    bool affected = false; // an ailment, rust or a curse took hold
    bool hasFollower = false;
};

// Steps of one target: builds its record, the record that follows it (an
// empty one naming the attacker) and the actor's drain record.
TargetHit ResolveTargetHit(const AttackContext& context, CBattleUnit* target, BtOutcome* record, BtOutcome* follower,
                           BtOutcome* drain);

// Sounds, voices and effects of the action, and how the target takes it.
void PlayBattleCry(const AttackContext& context);
void FireCastEffect(const AttackContext& context, int32_t distance);
// The cast effect of a shot that flies `distance` cells from a unit at
// `start` (raised to its flying height), arriving after the flight time.
void FireFlightEffect(int32_t kind, const D3DXVECTOR3& start, int32_t direction, int32_t distance, double at);
void ShowHit(const AttackContext& context, CBattleUnit* target, const BtOutcome& record, const TargetHit& hit,
             double delay);
void ShowDamageReaction(const AttackContext& context, CBattleUnit* target, double delay);
void ShowMissReaction(const AttackContext& context, double delay);
