// Whether the floor's traps may include pitfalls and death traps, as the
// stage last asked when it placed them; the debug word that places the
// traps again asks the same.
#pragma once

extern bool g_AllowDeathTraps;
