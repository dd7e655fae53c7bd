// The shop: the ids the script offers, the list of them with prices and the
// pieces already in the bag, and buying from it.
#pragma once

#include <cstdint>
#include <vector>

class GuiWindow;
class MenuManager;

// Filled by the script before the shop opens; sorted when it opens.
extern std::vector<int32_t> g_ShopItemIds;
// The index into g_ShopItemIds of the kind being bought.
extern int32_t g_ShopSelection;

// The selected kind's id; 0 when the selection is outside the list.
int32_t ShopSelectionId();
// Up to 14 rows, one per offered id, or "品切れ中です" for an empty shop.
GuiWindow* OpenShopList(MenuManager* parent, int32_t kind, int32_t row, int32_t scroll);
// Room for the row's picture, the name padded to 18 bytes, the price, and
// the pieces in the bag; in a buffer the next call overwrites.
const char* ShopRowText(int32_t index);
// Every row's text again after the bag changed.
void RefreshShopRows(MenuManager* shop);
