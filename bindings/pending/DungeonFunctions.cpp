/*
 * Each function logs its own name and returns; MENU_AddItemList drops its id, so there is no list
 * for MENU_ClearItemList to empty.
 */
#include "bindings/pending/DungeonFunctions.h"

#include "core/NotBuilt.h"

void MENU_Status() { LogNotImplemented("MENU_Status"); }
void MENU_Shrine() { LogNotImplemented("MENU_Shrine"); }
void MENU_Teahouse() { LogNotImplemented("MENU_Teahouse"); }
void MENU_Smith() { LogNotImplemented("MENU_Smith"); }
void MENU_Inn() { LogNotImplemented("MENU_Inn"); }
void MENU_ClearItemList() { LogNotImplemented("MENU_ClearItemList"); }
void MENU_AddItemList(int) { LogNotImplemented("MENU_AddItemList"); }
