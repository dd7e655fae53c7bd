// Every titled menu draws its list inside the framed title window: no row of
// the list runs into the frame, whatever its row count, at every scale.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dungeon/menu/FieldMenus.h"
#include "dungeon/menu/ItemActionMenu.h"
#include "dungeon/menu/ItemList.h"
#include "dungeon/menu/MenuStatusWindow.h"
#include "dungeon/menu/MenuWindows.h"
#include "dungeon/menu/ShopList.h"
#include "tests/dungeon/menu/FieldMenuFixture.h"

namespace {

// Opens the menus one after another at four layout scales and, with each still open, compares the
// bottom of its list with the bottom of its title's frame. The bag, shop and log are filled
// beforehand so that their lists are long. ClippedLists walks the live managers, so a case that
// opens two menus has both measured, and a failure names the title and the overrun in pixels.
class MenuFramesTest : public FieldMenuFixture {
protected:
    // The live menus whose list runs past the bottom of its title's frame.
    static std::vector<std::string> ClippedLists()
    {
        std::vector<std::string> clipped;
        for (const MenuManager* menu : g_MenuManagers) {
            const GuiWindow* list = menu->GetListWindow();
            const GuiWindow* frame = menu->GetTitleWindow();
            // A menu opened without a title has no frame to compare with, and a list window
            // already destroyed comes back as null.
            if (list == nullptr || frame == nullptr)
                continue;
            if (list->m_clientRect.bottom > frame->m_clientRect.bottom)
                clipped.push_back(frame->GetItem(0)->text + std::string(": ") +
                                  std::to_string(list->m_clientRect.bottom - frame->m_clientRect.bottom) +
                                  " pixels below the frame");
        }
        return clipped;
    }
};

TEST_F(MenuFramesTest, TitledListsStayInsideTheirFrame)
{
    for (int i = 0; i < 12; ++i)
        Carry(kRiceBall + (i % 2) * 500);
    Wear(kSword);
    g_ShopItemIds.clear();
    for (int i = 0; i < 20; ++i)
        g_ShopItemIds.push_back(kRiceBall);
    struct Case {
        const char* name;
        std::function<bool()> open;
    };
    const Case cases[] = {
        {"status window in the dungeon", [] { return OpenMenuStatusWindow(0) != nullptr; }},
        {"status window at the shop", [] { return OpenMenuStatusWindow(kItemListShop) != nullptr; }},
        {"bag list", [] { return OpenItemList(nullptr, kItemListDungeonBag, -1, 0) != nullptr; }},
        {"shop list", [] { return OpenShopList(nullptr, kItemListShop, -1, 0) != nullptr; }},
        {"item action menu",
         [] {
             // The action menu hangs on a bag menu, so the bag is opened first and stays live for
             // the check.
             MenuManager* bag = OpenItemList(nullptr, kItemListDungeonBag, -1, 0);
             return bag != nullptr && OpenItemActionMenu(0, bag, 0, 0) != nullptr;
         }},
        {"shortcut list", [] { return OpenShortcutMenu(1) != nullptr; }},
        {"log window", [] { return OpenLogWindow(std::vector<std::string>(30, "line")); }},
    };
    for (const double scale : {1.0, 1.5, 1.8, 2.4}) {
        // Row heights are truncated: at 1.8 a row of 21.6 x 1.8 = 38.88 pixels becomes 38, so list
        // and frame could round apart at one scale and agree at another.
        LayoutScope scaled(scale, {0, 0, static_cast<LONG>(800 * scale), static_cast<LONG>(600 * scale)});
        for (const Case& c : cases) {
            ASSERT_TRUE(c.open()) << c.name;
            EXPECT_EQ(ClippedLists(), std::vector<std::string>{}) << c.name << " at scale " << scale;
            // Nothing may stay open here, or the next case would be blamed for this one's windows.
            CloseAllMenus();
            CloseMenuLogWindow();
        }
    }
}

} // namespace
