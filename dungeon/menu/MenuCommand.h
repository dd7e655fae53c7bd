// The command a field menu leaves for the player's turn.
#pragma once

#include <cstdint>

// Values of MenuCommand::command.
enum MenuCommandKind : int32_t {
    kMenuCommandNone = 0,
    kMenuCommandSkill = 4,
    kMenuCommandUse = 6,
    kMenuCommandEquip = 7,
    kMenuCommandUnequip = 8,
    kMenuCommandThrow = 9,
    kMenuCommandPut = 10,
    kMenuCommandPickUp = 11,
    kMenuCommandExchange = 12,
    kMenuCommandSwitchMember = 13,
    kMenuCommandSuspend = 14,
    kMenuCommandTouch = 15,
};

struct MenuCommand {
    int32_t command = 0;
    int32_t spare = 0;
    int32_t skill = -1;
    int32_t item = -1;  // item id, or the new member's race
    int32_t index = 0;  // bag index, -1 the floor item
    int32_t target = 0; // target bag index of a card
    int32_t spare2[2] = {};
};

extern MenuCommand g_MenuCommand;
