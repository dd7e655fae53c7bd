// The one-row count selectors beside a list: how many pieces to sell or buy,
// how many refine steps to pay for. Rows run from the maximum down to 1 and
// the cursor starts on 1.
#pragma once

#include <cstdint>

class GuiWindow;
class MenuManager;

// The bag entry whose sale or refining is being counted.
extern int32_t g_CountItemIndex;

// Counts up to what the stack holds and the money cap lets it fetch.
GuiWindow* OpenSellCount(MenuManager* parent, int32_t column, int32_t row, int32_t index, int32_t kind);
// Steps up to what the money pays for and the refine maximum allows.
GuiWindow* OpenRefineCount(MenuManager* parent, int32_t column, int32_t row, int32_t index, int32_t kind);
// Pieces of the shop's selected kind, up to `maximum`.
GuiWindow* OpenBuyCount(MenuManager* parent, int32_t column, int32_t row, int32_t maximum, int32_t kind);
