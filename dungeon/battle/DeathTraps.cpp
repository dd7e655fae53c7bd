#include "dungeon/battle/DeathTraps.h"

bool g_AllowDeathTraps = false;
