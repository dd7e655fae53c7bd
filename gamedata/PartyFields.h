// The party and run state a saved game carries, listed once: the running
// game (CBtData) and a parsed party block (PartyBlock) both hold it, so a
// field added here is one both have.
#pragma once

#include <cstdint>
#include <vector>

#include "gamedata/BtItem.h"
#include "gamedata/BtStatus.h"

struct PartyFields {
    int32_t floor = 0;
    int32_t stage = 0;
    int32_t stageType = 0;
    int32_t stageParams[2] = {};
    int32_t playerNum = 0;
    int32_t highestLevel = 0;
    int32_t maxSpirit = 0;
    int32_t maxTool = 0;
    std::vector<BtItem> tools;
    BtStatus player{};
    int32_t turnStep = 0;
    int32_t money = 0;
    int32_t maxStore = 0;
    std::vector<BtItem> store;
    int32_t shortcuts[10] = {};
    std::vector<int32_t> unidentifiedIds;
    std::vector<BtItem> gifts;
    int32_t rescueId = 0;
    std::vector<BtItem> lostTools;
    int32_t totalTurns = 0;
};
