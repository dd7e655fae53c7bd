// What the shell uses of the game database and the party state.
#pragma once

#include <cstddef>

#include "platform/win32/Types.h"
#include "shell/core/SaveData.h"

class GameDataServices {
public:
    virtual ~GameDataServices() = default;

    // Loads the data tables, resets the party and installs the sample stages.
    virtual void InitGameData() = 0;

    // Appends the party block to the save being built; false when a part of
    // it could not be written (what was appended stays).
    virtual bool SaveParty(SaveData* save) = 0;
    // Loading is two steps, so that a save is checked whole before anything
    // changes. ParseParty reads the party block that starts at `block`
    // (`size` bytes readable) and keeps it aside: the position after it, or
    // null when it is damaged, with the running game untouched either way.
    // CommitParty then makes the block kept aside the running party.
    virtual const BYTE* ParseParty(const BYTE* block, size_t size) = 0;
    virtual void CommitParty() = 0;
};

GameDataServices& GetGameDataServices();
void SetGameDataServices(GameDataServices* services);
