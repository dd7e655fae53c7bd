/*
 * Prepares limits of 6 and the player's status for town menu tests, finds the focused menu or
 * list, and sends it keys over two frames.
 */
#include "tests/dungeon/menu/TownListFixture.h"

#include "engine/gui/GuiWindow.h"
#include "platform/dinput/DInput.h"

void TownListFixture::SetUp()
{
    MenuFixture::SetUp();
    g_BtData.maxTool = 6;
    g_BtData.maxStore = 6;
    g_BtData.RecalcPlayerStatus(kPlayerRace);
}

MenuManager* TownListFixture::FocusedMenu()
{
    const GuiWindow* focused = GetFocusedGuiWindow();
    for (MenuManager* menu : g_MenuManagers) {
        // Without the null test, a menu whose list window is null would match when nothing has the
        // focus.
        if (focused != nullptr && menu->GetListWindow() == focused)
            return menu;
    }
    return nullptr;
}

GuiWindow* TownListFixture::FocusedList()
{
    return GetFocusedGuiWindow();
}

void TownListFixture::Press(std::vector<BYTE> keys)
{
    Frame();
    Frame(std::move(keys));
}

void TownListFixture::DecideRow(int row, std::vector<BYTE> extra)
{
    GuiWindow* list = FocusedList();
    ASSERT_NE(list, nullptr);
    list->SetCursor(row);
    // Enter joins the extra keys, so all of them are down in the same frame.
    extra.push_back(DIK_RETURN);
    Press(extra);
}

int32_t TownListFixture::Pieces(const std::vector<BtItem>& list, int32_t id)
{
    int32_t pieces = 0;
    for (const BtItem& item : list) {
        if (item.id == id)
            pieces += item.count;
    }
    return pieces;
}
