/*
 * Joins the program's parts in a single call, by handing out service objects and running each
 * part's install function. The four service objects passed by address are function-local statics,
 * so they outlive the call and their pointers stay valid until the program exits. main calls this
 * after g_RunOptions is filled and before WinMain, so the services are in place when the shell
 * starts.
 */
#include "app/ProgramParts.h"

#include "bindings/ScriptBindings.h"
#include "dungeon/DungeonPlayServices.h"
#include "dungeon/stage/BattleMode.h"
#include "dungeon/unit/FirstBossMesh.h"
#include "effects/ProgramSceneManager.h"
#include "effects/Registry.h"
#include "gamedata/GameDataInit.h"
#include "gamedata/PartySave.h"
#include "script/ScriptEngineServices.h"
#include "script/StoryMode.h"
#include "shell/StoryShellHost.h"
#include "shell/menus/SystemMenu.h"
#include "shell/services/DungeonRescue.h"
#include "shell/services/GameDataServices.h"
#include "shell/services/ProgramEffectServices.h"
#include "shell/staffroll/StaffRoll.h"
#include "shell/title/TitleMode.h"

namespace {

// The shell's start-up reaches the game database through its services.
class GameDataStartup final : public GameDataServices {
public:
    // The leading :: picks the global function. Without it the name would find this method, which
    // would call itself without end.
    void InitGameData() override { ::InitGameData(); }
};

} // namespace

void InstallProgramParts()
{
    // The script engine opens the bound functions in each new state.
    static ScriptEngineServices scriptServices;
    SetScriptServices(&scriptServices);
    InstallStoryMode();
    InstallStoryShellHost();
    InstallTitleMode();
    InstallStaffRollMode();
    InstallSystemMenuMode();
    InstallBattleMode();
    InstallScriptBindings();
    InstallDungeonServices();
    InstallDungeonRescue();
    InstallFirstBossMesh();
    static GameDataStartup gameData;
    SetGameDataServices(&gameData);
    static PartySave partySave;
    SetPartySaveServices(&partySave);
    InstallEffectRegistry();
    InstallSceneManager();
    static ProgramEffectServices effectServices;
    SetEffectServices(&effectServices);
}
