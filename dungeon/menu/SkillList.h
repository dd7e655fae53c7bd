// The skills the player has learnt with their spirit cost; the area of the
// skill under the cursor is marked on the floor while the list is open.
#pragma once

#include <cstdint>

class GuiWindow;
class MenuManager;

// Below the parent's `row`-th row; null when no window can be made.
GuiWindow* OpenSkillList(MenuManager* parent, int32_t row);
