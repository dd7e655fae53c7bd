/*
 * Copies the player unit's status into the party data and, on request, has the party data
 * recalculated afterwards.
 */
#include "dungeon/battle/PartyStatus.h"

#include "dungeon/unit/BattleUnit.h"
#include "gamedata/BtData.h"

void CopyPlayerStatusToParty()
{
    if (g_PlayerUnit != nullptr)
        g_BtData.player = g_PlayerUnit->status;
}

void SyncPlayerStatusToParty()
{
    if (g_PlayerUnit == nullptr)
        return;
    CopyPlayerStatusToParty();
    g_BtData.RecalcPlayerStatus(g_BtData.player.race);
}
