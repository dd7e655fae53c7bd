// The rescue functions of the dungeon scripts: a fallen party posts a rescue
// request and holds its tools aside; other players search their floor for
// open requests and mark them rescued; the fallen player collects the tools.
#pragma once

#include <cstdint>

int BTL_GetRescueID();
// Marks the request rescued; with id 0 the open request of the current
// floor is searched first (only with "EnableRescue" on).
bool BTL_SucceedRescue(int rescueId);
// Whether the current request was rescued.
bool BTL_IsSucceedRescue();
// Closes the current request and posts a new one against the enemy; the
// bag's tools are held aside as lost.
bool BTL_RequestRescue(int enemy);
// Closes the current request and hands the lost tools back as recovered.
bool BTL_CollectRescue();

// Whether a tool is kept when lost, by the game's "Difficulty"; the flags
// held only while carried are cleared from a kept tool.
bool KeepLostTool(uint8_t* flags, int difficulty);
