#include "gamedata/PartySave.h"

#include "gamedata/BtData.h"
#include "gamedata/PartyBlock.h"

bool PartySave::SaveParty(SaveData* save) { return g_BtData.SaveParty(save); }

// The dungeon's blocks are parsed into its pending state only, which the
// load parses again before committing.
bool PartySave::CheckParty(const BYTE* block, size_t size)
{
    PartyBlock parsed;
    return ParsePartyBlock(block, size, &parsed) != nullptr;
}

bool PartySave::LoadParty(const BYTE* block, size_t size) { return g_BtData.LoadParty(block, size) != nullptr; }
