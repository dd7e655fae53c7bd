// Rescue requests between players' dungeon runs, kept on the information
// server under "rescue/". Failures are log lines and false results; scripts
// decide what the player sees.
#pragma once

#include <string>

#include "core/RescueRecord.h"

constexpr int kRescueFlagRescued = 2;
constexpr int kRescueFlagClosed = 3;

// The script function: the reply of the page to the query, or an empty text
// when the request failed. Valid until the next call.
const char* RequestGameServer(const char* page, const char* query);

// Reads "id", "flag", "stage", "floor", "player", "enemy" and "boss", each
// followed by its decimal value, from the reply's tokens (separated by
// space, "=", tab, CR and LF). True when an id was read.
bool ParseRescueRecord(RescueRecord* record, const std::string& reply);

bool CollectRescue(int id, int flag);
// The new request's id, or 0.
int PostRescue(const RescueRecord& record);
bool SearchRescue(int stage, int floor, int boss, RescueRecord* record);
bool QueryRescue(int id, RescueRecord* record);

// The script function: the enemy of the request, or 0.
int BTL_RescueIDtoEnemyRace(int id);
