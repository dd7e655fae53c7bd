// The system save (save 100) as the script variables see it.
#pragma once

// Reads save 100 and copies its system flags into the script variables;
// false when there is none. Not written yet: logs "not implemented" once.
bool LoadSystemData();
