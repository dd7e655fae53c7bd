#include "dungeon/battle/TurnBookkeeping.h"

#include <algorithm>
#include <cstdint>

#include "dungeon/battle/Respawn.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/unit/BattleUnit.h"
#include "gamedata/BtData.h"
#include "gamedata/IdRanges.h"

namespace {

constexpr int32_t kStealAndRun = 141;
constexpr uint32_t kNoExtraTurns = 0x40; // player status flag
constexpr double kActionWait = 0.125;

// The thief's skill lets an enemy act again at once, unless the player
// wears what forbids it.
bool GivesFurtherTurn(const CBattleUnit& actor, const BtAction& action)
{
    if (action.kind != kActionSkill || action.value != kStealAndRun || IsBossId(actor.Id()) || actor.IsPlayerRace())
        return false;
    return g_PlayerUnit == nullptr || (g_PlayerUnit->status.equipFlags & kNoExtraTurns) == 0;
}

} // namespace

void FinishTurn(CBtScene* scene, CBattleUnit* actor, const BtAction& action)
{
    RespawnEnemy(scene);
    if (actor != nullptr) {
        BtStatus& status = actor->status;
        SetTurnByte(status, kTurnHasTurn, 0);
        SetTurnByte(status, kTurnActionCount,
                    static_cast<uint8_t>(std::min(GetTurnByte(status, kTurnActionCount) + 1, 255)));
        SetTurnByte(status, kTurnEnded, 1);
        if (GivesFurtherTurn(*actor, action))
            SetTurnByte(status, kTurnHasTurn, 1);
        if (actor->IsPlayerRace() && g_BtData.totalTurns < INT32_MAX)
            ++g_BtData.totalTurns;
        // The choice was carried out: the unit's next turn decides afresh.
        // Last, since the caller's action may be this very record.
        actor->storedAction = BtAction{};
    }
    scene->ExtendWait(kActionWait);
}
