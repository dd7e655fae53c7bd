#include <vector>

#include "dungeon/battle/TurnGrants.h"
#include "dungeon/battle/TurnLoop.h"
#include "dungeon/battle/UnitActions.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/unit/BattleUnit.h"

namespace {

bool IsMoveKind(int32_t kind) { return kind == kActionPass || kind == kActionMove || kind == kActionLoseTurn; }

// An enemy that acts now, by serial, with the place in the list where it
// stood when the enemies began.
struct Participant {
    uint64_t serial;
    size_t index;
};

// The enemies that act now: an action may add units to the list (a
// respawn) or remove them, so the list is not walked while they act.
// Kept between calls so a turn allocates nothing once it has grown.
const std::vector<Participant>& Participants()
{
    static std::vector<Participant> participants;
    participants.clear();
    for (size_t i = 0; i < g_UnitList.size(); ++i) {
        const auto* unit = static_cast<const CBattleUnit*>(g_UnitList[i]);
        if (unit != g_PlayerUnit && unit->IsCreature() && !unit->dead && HasTurn(*unit))
            participants.push_back({unit->serial, i});
    }
    return participants;
}

// The participant's unit, nullptr once it is gone. Most actions leave the
// list as it was, so the unit is looked for at its old place first.
CBattleUnit* Locate(const Participant& participant)
{
    if (participant.index < g_UnitList.size()) {
        auto* unit = static_cast<CBattleUnit*>(g_UnitList[participant.index]);
        if (unit->serial == participant.serial)
            return unit;
    }
    return FindUnitBySerial(participant.serial);
}

} // namespace

bool RunEnemyTurns()
{
    CBtScene* scene = g_BtScene;
    if (scene == nullptr)
        return false;
    const std::vector<Participant>& participants = Participants();
    // Every participant has chosen once the first walk went through.
    const bool decided = scene->outcomes.empty();
    if (decided) {
        for (const Participant& participant : participants) {
            CBattleUnit* unit = Locate(participant);
            if (unit == nullptr)
                continue;
            if (IsMoveKind(unit->DecideAction().kind))
                continue;
            // Only one such action plays at a time, and never while the
            // player is still on the way.
            const CBattleUnit* player = g_PlayerUnit;
            if (player != nullptr && (!player->motion.empty() || player->busy))
                return false;
            // A copy: the action may delete its actor.
            RunUnitAction(scene, BtAction(unit->storedAction));
            return true;
        }
    }
    bool started = false;
    for (const Participant& participant : participants) {
        CBattleUnit* unit = Locate(participant);
        if (unit == nullptr)
            continue;
        const BtAction action = decided ? unit->storedAction : unit->DecideAction();
        if (!IsMoveKind(action.kind))
            continue;
        RunUnitAction(scene, action);
        started = true;
    }
    return started;
}
