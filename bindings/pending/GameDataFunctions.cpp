/*
 * Answers the scripts' calls about party, bag and storehouse with fixed values. Each function logs
 * its own name, drops its arguments and keeps nothing, so no call changes what a later one gives:
 * after BTL_SetMoney(500), BTL_GetMoney still gives 0. Numbers come back as 0, names as null and
 * yes-or-no answers as false.
 */
#include "bindings/pending/GameDataFunctions.h"

#include "shell/core/NotBuilt.h"

// Party and run state
const char* BTL_GetStageName()
{
    LogNotImplemented("BTL_GetStageName");
    // Null rather than an empty string: whoever takes the name must allow for it.
    return nullptr;
}
void BTL_InitAllData() { LogNotImplemented("BTL_InitAllData"); }
void BTL_ResetGameData() { LogNotImplemented("BTL_ResetGameData"); }
void BTL_SetStartFloor(int) { LogNotImplemented("BTL_SetStartFloor"); }
int BTL_GetFloor()
{
    LogNotImplemented("BTL_GetFloor");
    return 0;
}
void BTL_SetFloor(int) { LogNotImplemented("BTL_SetFloor"); }
int BTL_GetStage()
{
    LogNotImplemented("BTL_GetStage");
    return 0;
}
void BTL_SetStage(int) { LogNotImplemented("BTL_SetStage"); }
int BTL_GetStageType()
{
    LogNotImplemented("BTL_GetStageType");
    return 0;
}
void BTL_SetStageType(int) { LogNotImplemented("BTL_SetStageType"); }
// With 0 here, a loop up to this number does nothing.
int BTL_GetPlayerNum()
{
    LogNotImplemented("BTL_GetPlayerNum");
    return 0;
}
void BTL_SetPlayerNum(int) { LogNotImplemented("BTL_SetPlayerNum"); }
int BTL_GetPlayerRace()
{
    LogNotImplemented("BTL_GetPlayerRace");
    return 0;
}
int BTL_GetMoney()
{
    LogNotImplemented("BTL_GetMoney");
    return 0;
}
void BTL_SetMoney(int) { LogNotImplemented("BTL_SetMoney"); }
void BTL_AddMoney(int) { LogNotImplemented("BTL_AddMoney"); }
// This and BTL_GetToolCount are both 0, so a script that tests count >= limit finds no room.
int BTL_GetMaxTool()
{
    LogNotImplemented("BTL_GetMaxTool");
    return 0;
}
void BTL_SetMaxTool(int) { LogNotImplemented("BTL_SetMaxTool"); }
int BTL_GetMaxStore()
{
    LogNotImplemented("BTL_GetMaxStore");
    return 0;
}
void BTL_SetMaxStore(int) { LogNotImplemented("BTL_SetMaxStore"); }
int BTL_GetMaxSpirit()
{
    LogNotImplemented("BTL_GetMaxSpirit");
    return 0;
}
int BTL_GetStoreCount()
{
    LogNotImplemented("BTL_GetStoreCount");
    return 0;
}
int BTL_GetToolCount()
{
    LogNotImplemented("BTL_GetToolCount");
    return 0;
}
int BTL_GetGiftCount()
{
    LogNotImplemented("BTL_GetGiftCount");
    return 0;
}
int BTL_GetTotalTurn()
{
    LogNotImplemented("BTL_GetTotalTurn");
    return 0;
}
int BTL_GetPlayerLevel()
{
    LogNotImplemented("BTL_GetPlayerLevel");
    return 0;
}

// Item instances
void BTL_ResetItem() { LogNotImplemented("BTL_ResetItem"); }
void BTL_SetQuestionItem() { LogNotImplemented("BTL_SetQuestionItem"); }

// Bag and storehouse
void BTL_LostItem(bool) { LogNotImplemented("BTL_LostItem"); }
void BTL_AddEquipment(int, int, bool) { LogNotImplemented("BTL_AddEquipment"); }
void BTL_AddItem(int, int) { LogNotImplemented("BTL_AddItem"); }
void BTL_SubItem(int, int) { LogNotImplemented("BTL_SubItem"); }
void BTL_AddStoreItem(int, int) { LogNotImplemented("BTL_AddStoreItem"); }
// False, and neither BTL_GetToolCount nor BTL_GetStoreCount changes.
bool BTL_ToolToStore()
{
    LogNotImplemented("BTL_ToolToStore");
    return false;
}
// The argument is not looked at: the count is 0 even just after BTL_AddItem.
int BTL_GetItemCount(int)
{
    LogNotImplemented("BTL_GetItemCount");
    return 0;
}
int BTL_GetToolItemCount(int)
{
    LogNotImplemented("BTL_GetToolItemCount");
    return 0;
}

// Item names and descriptions
const char* BTL_GetEquipName(int, int)
{
    // Null for every pair of arguments, as in BTL_GetStageName.
    LogNotImplemented("BTL_GetEquipName");
    return nullptr;
}

// Unit status and growth
void BTL_ResetStatus(bool) { LogNotImplemented("BTL_ResetStatus"); }
// Its getter stands with the party and run state above, and gives 0 whatever is set here.
void BTL_SetPlayerRace(int) { LogNotImplemented("BTL_SetPlayerRace"); }
