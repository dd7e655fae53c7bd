// The small pictures of item list rows and the equipment marks beside
// them, drawn after the list window drew its rows.
#pragma once

#include <cstdint>

class MenuManager;
struct BtItem;

enum class RowPictureStyle {
    WithMarks, // bag lists: a worn item gets its character's mark
    NoMarks,   // storehouse and delivery lists
    Shop,      // 9 pixels further left, no marks
};

// The item a row shows (null: none), asked for its equipment mark.
using RowItemOf = const BtItem* (*)(int32_t row, void* context);

void DrawRowPictures(const MenuManager& menu, RowPictureStyle style, RowItemOf itemOf, void* context);
// The mark of a worn item: 0, 1, 2 for races 10, 20, 30, -1 when nobody wears it.
int EquipMarkIndex(uint32_t itemFlags);
