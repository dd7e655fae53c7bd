// The title's gallery calls and scene replays: running the chosen item's
// script, a picture's viewer script, and the replay menu that asks which
// file of a gallery entry to play. A replay choice waits in the menu state
// until the title's next update hands it to the "title" script at
// "_mecall".
#pragma once

#include <cstdint>

#include "engine/gui/GuiWindow.h"

class TitleItem;

class MeCallState {
public:
    // Closes a live window; no entries, nothing pending.
    void Reset();
    // Opens the menu of `count` lines, those not seen greyed and refused.
    bool Open(uint32_t count, const bool seen[8], const char* const labels[8]);
    // Hands a pending choice to the script; false when none waits.
    bool TryLaunch();

    GuiWindowRef window;
    uint32_t count = 0;
    int32_t pending = -1;
};

MeCallState& GetMeCallState();

// The replay choice for one gallery entry; an entry of one file chooses it
// at once. False for an entry out of range, without seen bits, or of more
// than eight files.
bool OpenMeMenu(uint32_t entry, const char* const labels[8]);
// Runs "title_cg" at the label named by the entry's first file, else at
// "normal"; false when the entry or "normal" does not exist.
bool PlayTitleVisual(int index);
// Runs file `number` of the entry last given to OpenMeMenu at the label.
bool PlayTitleMeCall(int number, const char* label);

// Runs the item's script at its label (0 with no label).
int RunItemScript(const TitleItem& item);
// Runs the chosen item's script; false when none is chosen or it has no
// label.
bool RunChosenItemScript();
