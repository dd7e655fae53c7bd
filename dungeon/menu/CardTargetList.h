// The bag entries a card of appraisal, uncursing or refining can act on.
#pragma once

#include <cstdint>

class GuiWindow;
class MenuManager;

// The targets of the card at bag entry `cardIndex` (-1 the floor item).
// Null when the index names no card or no window can be made.
GuiWindow* OpenCardTargetList(MenuManager* parent, int32_t cardIndex);
