// What the item and shop lists share: their rows, the row pictures, and the
// place beside a decided row (column 18) where count selectors and refusal
// messages open.
#pragma once

#include <cstdint>

class GuiWindow;
class MenuManager;
struct GuiItem;

constexpr int32_t kBesideListColumn = 18;

// The row at the list's top (scroll offset over line height).
int32_t FirstVisibleRow(const GuiWindow* list);
// The grid row beside list row `row`: row + 8 - the first visible row, at most 18.
int32_t GridRowBeside(const GuiWindow* list, int32_t row);
// A refusal: "se003" and the one-line message beside list row `row`.
void RefuseBeside(MenuManager* menu, int32_t row, const char* text);
// Row `row` of the menu's list; null for a negative row or past the end.
GuiItem* ListRowAt(MenuManager* menu, intptr_t row);
// The row picture of an item kind (UnitRowPicture of its UNITINFO); none
// without a record or a picture name.
void AddItemPicture(MenuManager* menu, int32_t id);
