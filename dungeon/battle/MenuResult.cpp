/*
 * Turns the choice a closed menu left in g_MenuCommand into an action of the player and runs it.
 * UpdateMenuResult does nothing until the last menu manager is gone; then it copies the player's
 * status to the party, refreshes the HUD, has MenuAction build the action and puts the scene in
 * state 2. The two pending flags are cleared even when nothing was chosen or no player unit
 * exists.
 */
#include "dungeon/battle/PartyStatus.h"
#include "dungeon/battle/TurnLoop.h"
#include "dungeon/battle/UnitActions.h"
#include "dungeon/menu/MenuCommand.h"
#include "dungeon/menu/MenuManager.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/unit/BattleUnit.h"

namespace {

// The action a closed menu left for the player.
BtAction MenuAction(const MenuCommand& command, CBattleUnit* player)
{
    switch (command.command) {
    case kMenuCommandSkill: return MakeAction(kActionSkill, player, player->GetDir(), command.skill);
    case kMenuCommandSwitchMember: return MakeMemberAction(kActionSwitchMember, player, command.item);
    case kMenuCommandSuspend:
    case kMenuCommandTouch: return MakeAction(command.command, player, player->GetDir());
    // The remaining command numbers serve as the action kind themselves, with the menu's index and
    // target passed along.
    default: {
        BtAction action = MakeAction(command.command, player, player->GetDir(), command.index);
        action.cardIndex = command.target;
        return action;
    }
    }
}

} // namespace

void UpdateMenuResult(double)
{
    CBtScene* scene = g_BtScene;
    if (scene == nullptr || !g_MenuManagers.empty())
        return;
    if (CBattleUnit* player = g_PlayerUnit; player != nullptr) {
        CopyPlayerStatusToParty();
        scene->RefreshHud(false);
        if (g_MenuCommand.command != kMenuCommandNone) {
            const BtAction action = MenuAction(g_MenuCommand, player);
            // Played once: a menu closed later without a choice leaves none.
            g_MenuCommand.command = kMenuCommandNone;
            RunUnitAction(scene, action);
            scene->state = 2;
        }
    }
    scene->subMenuPending = false;
    scene->shortcutPending = false;
}
