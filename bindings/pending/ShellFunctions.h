// Stand-ins for the script functions of shell parts that are not built
// yet: the online and rescue services, the system save.
// Each logs "not implemented: NAME" once and gives a neutral value (0,
// false, null), so that every script runs.
#pragma once

int BTL_GetRescueID();
bool BTL_RequestRescue(int player);
bool BTL_SucceedRescue(int rescueId);
bool BTL_IsSucceedRescue();
bool BTL_CollectRescue();
bool IsRequestError();
