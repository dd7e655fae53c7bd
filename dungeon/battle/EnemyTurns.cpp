#include <vector>

#include "dungeon/battle/TurnGrants.h"
#include "dungeon/battle/TurnLoop.h"
#include "dungeon/battle/UnitActions.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/unit/BattleUnit.h"

namespace {

bool IsMoveKind(int32_t kind) { return kind == kActionPass || kind == kActionMove || kind == kActionLoseTurn; }

// The enemies that act now, by serial: an action may add units to the list
// (a respawn) or remove them, so the list is not walked while they act.
// Kept between calls so a turn allocates nothing once it has grown.
std::vector<uint64_t>& Participants()
{
    static std::vector<uint64_t> serials;
    serials.clear();
    for (CBtUnit* entry : g_UnitList) {
        const auto* unit = static_cast<const CBattleUnit*>(entry);
        if (unit != g_PlayerUnit && unit->IsCreature() && !unit->dead && HasTurn(*unit))
            serials.push_back(unit->serial);
    }
    return serials;
}

} // namespace

bool RunEnemyTurns()
{
    CBtScene* scene = g_BtScene;
    if (scene == nullptr)
        return false;
    const std::vector<uint64_t>& serials = Participants();
    // Every participant has chosen once the first walk went through.
    const bool decided = scene->outcomes.empty();
    if (decided) {
        for (uint64_t serial : serials) {
            CBattleUnit* unit = FindUnitBySerial(serial);
            if (unit == nullptr)
                continue;
            const BtAction action = unit->DecideAction();
            if (IsMoveKind(action.kind))
                continue;
            // Only one such action plays at a time, and never while the
            // player is still on the way.
            const CBattleUnit* player = g_PlayerUnit;
            if (player != nullptr && (!player->motion.empty() || player->busy))
                return false;
            RunUnitAction(scene, action);
            return true;
        }
    }
    bool started = false;
    for (uint64_t serial : serials) {
        CBattleUnit* unit = FindUnitBySerial(serial);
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
