// Field menu tests: the menu fixture with the item kinds the menus judge
// (the costume armour and swords, the three target cards, an attack card), a
// party of the given size and a player unit whose counters the menus read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dungeon/menu/MenuManager.h"
#include "tests/dungeon/menu/MenuFixture.h"

class CBattleUnit;

class FieldMenuFixture : public MenuFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Bag entries; the active character (race 10) wears `Worn` ones.
    static int32_t Carry(int32_t id, int32_t count = 1, uint32_t flags = 0);
    static int32_t Wear(int32_t id, uint32_t flags = 0);
    CBattleUnit* SpawnPlayer();

    // The menu's list window, and whether its row is refused.
    static GuiWindow* ListOf(const MenuManager* menu) { return menu->GetListWindow(); }
    static bool Refused(const GuiWindow* list, int row);
    static std::vector<int32_t> Values(const GuiWindow* list);
    // The newest menu of the chain.
    static MenuManager* Newest() { return g_MenuManagers.empty() ? nullptr : g_MenuManagers.back(); }
    // The toolkit's decide and cancel messages, as a key press sends them.
    static void Decide(GuiWindow* list, int row) { list->Notify(GUIMSG_DECIDE, row); }
    static void Cancel(GuiWindow* list) { list->Notify(GUIMSG_CANCEL, 0); }
};
