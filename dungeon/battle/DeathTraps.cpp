#include "dungeon/battle/DeathTraps.h"

// The stage's unit script functions own the permission (they set it when
// they place a floor's traps); this weak definition stands until they are
// linked, and gives way to theirs without a clash.
[[gnu::weak]] bool g_AllowDeathTraps = false;
