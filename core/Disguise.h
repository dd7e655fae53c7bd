// Whether the boss key's black screen is up. The boss key raises and lowers
// it; the frame tick, the cursor and the dialog bracket only look.
#pragma once

bool IsBlackDisguiseUp();
void SetBlackDisguiseUp(bool up);
