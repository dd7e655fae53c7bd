/*
 * Builds the dungeon's main command menu and acts on its rows. OpenCommandMenu closes the old
 * menus, clears g_MenuCommand and adds the rows, each carrying a value that CommandCallback
 * switches on. Items, underfoot and skills open a further menu on top of this one; switching and
 * suspending end the menus with a command.
 */
#include "dungeon/PartyQueries.h"
#include "dungeon/menu/FieldMenus.h"
#include "dungeon/menu/FloorSlot.h"
#include "dungeon/menu/ItemActionMenu.h"
#include "dungeon/menu/ItemList.h"
#include "dungeon/menu/MenuCommand.h"
#include "dungeon/menu/MenuManager.h"
#include "dungeon/menu/MenuRules.h"
#include "dungeon/menu/MenuStatusWindow.h"
#include "dungeon/menu/MenuSteps.h"
#include "dungeon/menu/MenuWindows.h"
#include "dungeon/menu/SkillList.h"
#include "dungeon/unit/BattleUnit.h"
#include "gamedata/BtData.h"
#include "script/ScriptConstants.h"
#include "script/VariableStore.h"

namespace {

// Row values.
constexpr int32_t kItems = 1;
constexpr int32_t kUnderfoot = 2;
constexpr int32_t kSkills = 3;
constexpr int32_t kSwitch = 4;
constexpr int32_t kLast = 5;
constexpr int32_t kSwitchTo10 = 13; // 14 and 15 switch to 20 and 30

constexpr int32_t kCharacterRow = 4; // centred

struct Character {
    int32_t race;
    const char* name;
};
constexpr Character kCharacters[3] = {{10, "かえで"}, {20, "つばき"}, {30, "千秋"}};

// An item lies underfoot and may be handled, or an object there may be touched.
bool UnderfootUsable()
{
    // An item hides any object on the same spot: when one lies there, only the player's state
    // decides.
    if (FloorItemUnderfoot() != nullptr)
        return !PlayerWearsMio();
    const UnitStateBlock object = ObjectUnderfoot();
    return object.id != 0 && (object.flags & kStateDormant) == 0;
}

void AddCharacterRows(GuiWindow* list)
{
    // Switching needs a second party member. The rows are still added when refused, so the layout
    // keeps its size.
    const bool refused = g_BtData.playerNum < 2 || PlayerWearsMio();
    if (g_BtData.playerNum <= 2) {
        AddChoiceRow(list, "　交代　", kSwitch, refused);
        return;
    }
    // With three members the current one is left out, which gives two rows. The value keeps the
    // table index: for race 10, the rows carry 14 and 15.
    for (int i = 0; i < 3; ++i) {
        if (kCharacters[i].race == g_BtData.player.race)
            continue;
        AddMenuRow(list, kCharacterRow | (refused ? kMenuRowRefused : 0), kCharacters[i].name,
                   refused ? kMenuGrey : kMenuWhite, kSwitchTo10 + i);
    }
}

const char* LastRowText()
{
    // Checked first, so the edit stage shows the suspend text even where the save text would
    // otherwise apply. Both texts lead to the same command.
    if (g_BtData.stage == STAGE_EDIT)
        return "　中断　";
    if (g_BtData.stageType == STAGETYPE_SAVEPOINT || GetVar("BtlTestParam") != 0)
        return " セーブ ";
    return "　中断　";
}

void SwitchTo(int32_t race)
{
    // The race travels in the command's item field, so it is stored before the menus end.
    g_MenuCommand.item = race;
    EndWithCommand(kMenuCommandSwitchMember);
}

int32_t CommandCallback(GuiWindow* window, int32_t message, intptr_t param, void* userData)
{
    auto* menu = static_cast<MenuManager*>(userData);
    if (message == GUIMSG_CANCEL) {
        PlayMenuSe("se002");
        delete menu;
        CloseAllMenus();
        return 1;
    }
    GuiItem* row = AcceptDecide(menu, window, message, param);
    if (row == nullptr)
        return 0;
    // The row number goes along to the submenus, while the choice itself depends on the row's
    // value.
    const int32_t rowIndex = static_cast<int32_t>(param);
    switch (row->value) {
    case kItems:
        OpenItemList(menu, 0, -1, 0);
        return 0;
    case kUnderfoot:
        OpenItemActionMenu(rowIndex, menu, -1, 0);
        return 0;
    case kSkills:
        OpenSkillList(menu, rowIndex);
        return 0;
    case kSwitch:
        // With a single switch row there are only two characters to alternate between, races 10
        // and 20.
        SwitchTo(g_BtData.player.race == 10 ? 20 : 10);
        return 1;
    case kSwitchTo10:
    case kSwitchTo10 + 1:
    case kSwitchTo10 + 2:
        // Undoes the offset from AddCharacterRows: value 14 gives index 1, race 20.
        SwitchTo(kCharacters[row->value - kSwitchTo10].race);
        return 1;
    case kLast:
        EndWithCommand(kMenuCommandSuspend);
        return 1;
    default:
        return 0;
    }
}

} // namespace

void OpenCommandMenu()
{
    CloseAllMenus();
    OpenMenuInfoWindow(0);
    OpenMenuStatusWindow(0);
    // Clears what an earlier choice left behind, since the handlers fill in only some of the
    // fields.
    g_MenuCommand = MenuCommand{};
    auto* menu = new MenuManager(nullptr);
    // Three fixed rows, the switch rows and the last one: 3 + 2 + 1 with three members, otherwise
    // 3 + 1 + 1.
    const int32_t rows = g_BtData.playerNum > 2 ? 6 : 5;
    GuiWindow* list = menu->OpenWindow(nullptr, 3, 7, 4, rows, CommandCallback, menu, 0);
    if (list == nullptr) {
        delete menu;
        return;
    }
    AddChoiceRow(list, "  道具  ", kItems, false);
    AddChoiceRow(list, " 足もと ", kUnderfoot, !UnderfootUsable());
    AddChoiceRow(list, "　 技 　", kSkills, IsSkillSealed() || PlayerWearsMio());
    AddCharacterRows(list);
    AddChoiceRow(list, LastRowText(), kLast, false);
    list->SetFocus();
}
