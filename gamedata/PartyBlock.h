// The party block of a saved game: the run state with the bag, the player's
// status, the storehouse and the lists, with the dungeon's blocks embedded
// behind flag words. Written as version 7; versions 1 to 7 are read.
//
// Loading is two steps, so that a save can be checked whole before anything
// changes: ParsePartyBlock reads the block (the dungeon's blocks into the
// dungeon's pending state) without touching the running game, and
// CBtData::CommitParty makes the result the run state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gamedata/PartyFields.h"
#include "platform/win32/Types.h"

constexpr int32_t kPartyBlockVersion = 7;

// A parsed block. Fields a version does not carry are left out by the
// commit, which keeps their new-game values.
struct PartyBlock : PartyFields {
    int32_t version = 0;
    bool floorMap = false; // the dungeon's blocks that were parsed
    bool units = false;
    bool scene = false;
    // Damaged delivery or lost-tool lists: their log lines, written when the
    // block is committed; any of them brings up the damage message.
    std::vector<std::string> damage;
};

// Reads the block that starts at `block` (`size` bytes readable) into `out`:
// the position after it, or null with a log line when it is damaged or a
// dungeon block is refused. The running game is not touched.
const BYTE* ParsePartyBlock(const BYTE* block, size_t size, PartyBlock* out);

// The block as text, a line per field, for the save dump tool.
std::string DescribePartyBlock(const PartyBlock& block);
