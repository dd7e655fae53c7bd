// The player unit's status and the party's player status kept in step.
#pragma once

// The player unit's status becomes the party's player status; nothing
// without a player unit.
void CopyPlayerStatusToParty();
// The same, then the party's status recalculated for the player's race.
void SyncPlayerStatusToParty();
