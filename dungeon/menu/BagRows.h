// The lists of every bag entry that the cards and the exchange open: a row
// "   NAME" with the item's picture per entry (row i is bag entry i), the
// description in the help balloon, the pictures and marks drawn after the
// rows.
#pragma once

#include <cstdint>

class GuiWindow;
class MenuManager;
struct BtItem;

// A bag entry's row and picture ("battle\NAME_s" of the item's kind).
void AddBagRow(MenuManager* menu, GuiWindow* list, const BtItem& item, int32_t value, bool refused);
// The help balloon across the bottom of the layout, and the marks.
void AddBagListHelp(MenuManager* menu);
// Row changes and drawing of such a list; true when the message was one of them.
bool HandleBagListMessage(MenuManager* menu, int32_t message, intptr_t param);
