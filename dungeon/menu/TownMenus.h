// The town's service menus that scripts open: the party's status, the
// shrine (storehouse and shop), the teahouse (shop), the smith and the inn
// (deliveries). Each replaces any open menu and becomes the script's select
// window; the script runs again once it has closed.
#pragma once

// "Result" is 0 while it is open and 1 once " セーブ " was chosen.
void MENU_Status();
void MENU_Shrine();
void MENU_Teahouse();
void MENU_Smith();
void MENU_Inn();
// The shop's offer for the next shop list.
void MENU_ClearItemList();
void MENU_AddItemList(int id);
