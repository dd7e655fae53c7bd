// Town menu tests: the menu fixture with a bag, storehouse and money to move
// about, the key presses a player makes, and the menu that has the focus.
#pragma once

#include <string>
#include <vector>

#include "dungeon/menu/MenuManager.h"
#include "tests/dungeon/menu/MenuFixture.h"

class TownListFixture : public MenuFixture {
protected:
    void SetUp() override;

    // The menu whose list has the input focus (null when none has).
    static MenuManager* FocusedMenu();
    static GuiWindow* FocusedList();
    // A frame with nothing held (held keys are let go), then one with `keys`.
    void Press(std::vector<BYTE> keys);
    // Moves the focused list's cursor onto `row` and decides it with Enter.
    void DecideRow(int row, std::vector<BYTE> extra = {});
    // Pieces of a kind in a list.
    static int32_t Pieces(const std::vector<BtItem>& list, int32_t id);
};
