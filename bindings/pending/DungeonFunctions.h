// Stand-ins for the dungeon functions that scripts call (town menus), until the
// dungeon play is built. Each logs "not implemented: NAME" once and gives
// a neutral value (0, false, null), so that every script runs.
#pragma once

void MENU_Status();
void MENU_Shrine();
void MENU_Teahouse();
void MENU_Smith();
void MENU_Inn();
void MENU_ClearItemList();
void MENU_AddItemList(int id);
