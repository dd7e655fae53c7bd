// The keys of the main window's accelerators: a key chord that became a
// command is not also its plain key.
#pragma once

#include "platform/win32/Messages.h"

// On: a key that an accelerator turns into a command is withheld from the
// game's keyboard from then on, its repeats too, until it is pressed anew
// (the game sees neither its press nor its release). Off: keys are left
// alone.
void WithholdChordKeys(bool on);

// True for a repeat of a withheld key, which the window is not to see
// either: the chord's key held on after Alt went up.
bool IsWithheldRepeat(const MSG& message);
