// The party, item, bag and status functions that scripts call (the BTL_
// functions of the game database), each on g_BtData.
#pragma once

// Party and run state
const char* BTL_GetStageName();
void BTL_InitAllData();
void BTL_ResetGameData();
void BTL_SetStartFloor(int floor);
int BTL_GetFloor();
void BTL_SetFloor(int floor);
int BTL_GetStage();
void BTL_SetStage(int stage);
int BTL_GetStageType();
void BTL_SetStageType(int stageType);
int BTL_GetPlayerNum();
void BTL_SetPlayerNum(int number);
int BTL_GetPlayerRace();
int BTL_GetMoney();
void BTL_SetMoney(int money);
void BTL_AddMoney(int money);
int BTL_GetMaxTool();
void BTL_SetMaxTool(int count);
int BTL_GetMaxStore();
void BTL_SetMaxStore(int count);
int BTL_GetMaxSpirit();
int BTL_GetStoreCount();
int BTL_GetToolCount();
int BTL_GetGiftCount();
int BTL_GetTotalTurn();
int BTL_GetPlayerLevel();

// Item instances
void BTL_ResetItem();
void BTL_SetQuestionItem();

// Bag and storehouse
void BTL_LostItem(bool flag);
void BTL_AddEquipment(int id, int level, bool equip);
void BTL_AddItem(int id, int count);
void BTL_SubItem(int id, int count);
void BTL_AddStoreItem(int id, int count);
bool BTL_ToolToStore();
int BTL_GetItemCount(int id);
int BTL_GetToolItemCount(int id);

// Item names and descriptions
const char* BTL_GetEquipName(int race, int itemType);

// Unit status and growth
void BTL_ResetStatus(bool flag);
void BTL_SetPlayerRace(int race);
