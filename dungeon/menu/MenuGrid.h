// The grid every dungeon menu window is placed on: columns of 18 and rows
// of 21.6 layout pixels over the centred 800 x 600 layout rectangle.
#pragma once

#include <cstdint>

// trunc(21.6 x scale): the height of a row and a window's line height.
int32_t MenuRowHeight();
// Screen x of column c, y of row r.
int32_t MenuColumnX(double column);
int32_t MenuRowY(int32_t row);
// y of a list window under a title at row r: a quarter row below the title's line.
int32_t MenuTitledListY(int32_t row);
// Width of n columns in pixels.
int32_t MenuColumnsWidth(double columns);
