// Picture links: sprites (or "@" text layers) the player points at with the
// mouse, the arrow keys or the pad, and chooses with a click or Enter. The
// chosen link's value goes to the script variable "Code"; the script holds
// (g_AdvLockCount) from _startlink until the choice.
#pragma once

#include <cstdint>
#include <vector>

#include "script/story/layers/LinkHighlight.h"

struct LinkEntry : LinkRecord {
    int32_t value = 0; // written to "Code" when chosen
};

extern std::vector<LinkEntry> g_LinkList; // in the order registered

// Registers the sprite as a link with its animations (0 rest, 1 pointed,
// 2 chosen, 3 entering 1, 4 leaving 1; up to the first empty one) and starts
// animation 0. A name without a sprite adds nothing.
void _setlink(const char* sprite, int value, const char* animation0, const char* animation1, const char* animation2,
              const char* animation3, const char* animation4);
// Hides the message window and waits for a choice; with CursorAutoMove the
// pointer goes onto the sprite.
void _startlink(bool cancel, const char* sprite);
// Every "@NUMBER" layer becomes a link of value NUMBER; no cancel.
void _SelectMindVoice();

// Index -1 cancels (when allowed); else the link's value goes to "Code" and
// the list empties.
void ChooseLink(int index);
// Forgets every link (the story scene's reset).
void ClearLinks();
