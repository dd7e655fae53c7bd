// The digit keys that choose a shortcut slot, shared by the player's turn
// and the item lists.
#pragma once

// 0-9 for a digit key 0-9 of the main keyboard pressed this frame (the
// lowest digit when several are), -1 for none.
int GetShortcutKey();
