/*
 * Checks the typed words one after another and carries out those that match. Words that end the
 * stage store a result and its parameter in script variables, raise a request flag on the scene
 * and stop the run with false; the others change the floor or the player, log a line and let the
 * checks go on. Status changes follow a fixed order: the player's status is copied to the party
 * record, changed there, then handed back to the unit and the panel.
 */
#include "dungeon/battle/DebugWords.h"

#include <algorithm>

#include "dungeon/stage/UnitFunctions.h"
#include "dungeon/battle/PartyStatus.h"
#include "dungeon/battle/SceneLog.h"
#include "dungeon/message/BattleMessage.h"
#include "dungeon/population/FloorPopulation.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/unit/BattleUnit.h"
#include "gamedata/BtData.h"
#include "gamedata/IdRanges.h"
#include "script/ScriptConstants.h"
#include "script/VariableStore.h"
#include "script/story/StoryShell.h"

namespace {

constexpr int32_t kTopLevel = 99;
constexpr int32_t kTopSpirit = 10;

// "uu" and "nn" work only after "lvu" or "lvn" was typed once.
bool g_LevelWordsLatched = false;

// A match also sets MazePlayingID to 0, so call this once for each word and only where the word is
// to be acted on.
bool Typed(const char* word)
{
    if (!GetStoryShell().CheckTypedWord(word))
        return false;
    SetVar("MazePlayingID", 0);
    return true;
}

void Say(const char* format) { AddSceneLog(FormatBattleMessage(format, BattleMessageTail(1, 3))); }

bool HasUnitOf(int32_t id)
{
    return std::any_of(g_UnitList.begin(), g_UnitList.end(), [id](const CBtUnit* unit) { return unit->Id() == id; });
}

int32_t FirstCreatureId()
{
    for (const CBtUnit* unit : g_UnitList)
        if (IsRaceId(unit->Id()))
            return unit->Id();
    return 0;
}

void Leave(CBtScene& scene, int32_t exitId)
{
    SetVar("BtlResult", BTLRSL_EXIT);
    SetVar("BtlParam", exitId);
    scene.exitRequested = true;
}

// On dungeon, house and save point stages the floor is left by an exit, TRAP_EXIT2 if a unit of
// that id is on the floor and TRAP_EXIT otherwise. Other stages count as won, with the id of the
// first creature in the list as parameter, or 0 if there is none.
void Finish(CBtScene& scene)
{
    const int32_t type = g_BtData.stageType;
    if (type == STAGETYPE_DUNGEON || type == STAGETYPE_HOUSE || type == STAGETYPE_SAVEPOINT) {
        Leave(scene, HasUnitOf(TRAP_EXIT2) ? TRAP_EXIT2 : TRAP_EXIT);
        return;
    }
    SetVar("BtlResult", BTLRSL_WIN);
    SetVar("BtlParam", FirstCreatureId());
    scene.winRequested = true;
}

void ShowItems()
{
    for (CBtUnit* unit : g_UnitList)
        if (unit->Id() >= ITEM_BEGIN && unit->Id() < ITEM_END)
            static_cast<CBattleUnit*>(unit)->item.flags |= kItemSeen;
}

// The party's status, recalculated from the player unit's, handed back to
// the unit and the status panel.
void HandStatusBack(CBtScene& scene)
{
    if (g_PlayerUnit != nullptr)
        g_PlayerUnit->status = g_BtData.player;
    scene.RefreshHud(true);
}

// The copy to the party has to come first: HandStatusBack overwrites the unit's whole status with
// the party record, so anything the record had not yet taken over would be lost.
void SetLevel(CBtScene& scene, int32_t level)
{
    CopyPlayerStatusToParty();
    g_BtData.SetPlayerLevel(level);
    HandStatusBack(scene);
}

int32_t PlayerLevel() { return g_PlayerUnit != nullptr ? g_PlayerUnit->status.level : g_BtData.player.level; }

void ChangeLevel(CBtScene& scene, int32_t step)
{
    // One latch serves both directions: after "lvu" the short "nn" works as well. It is never
    // cleared here, so it holds across floors.
    g_LevelWordsLatched = true;
    const int32_t current = PlayerLevel();
    // Only the sign of step counts. At 99 a step up and at 1 a step down keep the current level;
    // SetLevel is then skipped, but the line is still logged with the unchanged level.
    const int32_t wanted = step > 0 ? (current >= kTopLevel ? current : current + 1) : (current <= 1 ? current : current - 1);
    if (wanted != current)
        SetLevel(scene, wanted);
    AddSceneLog(FormatBattleMessage("$0レベルが/%dに/なった%s@c", PlayerLevel(), BattleMessageTail(1, 3)));
}

} // namespace

bool RunDebugWords()
{
    CBtScene* scene = g_BtScene;
    if (scene == nullptr)
        return true;
    if (Typed("out")) {
        Leave(*scene, TRAP_EXIT2);
        return false;
    }
    if (Typed("fin")) {
        Finish(*scene);
        return false;
    }
    if (Typed("opm")) {
        scene->SetMapRevealed(true, true);
        Say("$0マップ全体が/みわたせるように/なった%s@c");
    }
    if (Typed("itm")) {
        // The room counts are reset before anything is placed, as "trp" does too, so the placing
        // does not start from the counts of the earlier one.
        ResetRoomUnitCounts();
        PlaceFloorItems(true);
        ShowItems();
        Say("$0アイテムが/配置された%s@c");
    }
    if (Typed("trp")) {
        ResetRoomUnitCounts();
        PlaceFloorTraps(g_AllowDeathTraps);
        // The first argument hands back the state the floor's flag already has, so this word does
        // not itself switch the map between hidden and revealed.
        scene->SetMapRevealed((scene->flags & kSceneFloorRevealed) != 0, true);
        Say("$0罠が/配置された%s@c");
    }
    if (Typed("ttm")) {
        // Any value other than 0 counts as on and goes to 0; 0 goes to 1.
        const bool on = GetVar("BtlTestParam") == 0;
        SetVar("BtlTestParam", on ? 1 : 0);
        Say(on ? "$0テストモードが/ONになった%s@c" : "$0テストモードが/OFFになった%s@c");
    }
    if (Typed("full")) {
        // Both maxima are raised before SetLevel so that they are in place when the level is set;
        // std::max keeps a value that is already higher.
        g_BtData.highestLevel = std::max(g_BtData.highestLevel, kTopLevel);
        g_BtData.maxSpirit = std::max(g_BtData.maxSpirit, kTopSpirit);
        SetLevel(*scene, kTopLevel);
        Say("$0レベルが/99に/なった%s@c");
    }
    if (Typed("lvu") || (Typed("uu") && g_LevelWordsLatched))
        ChangeLevel(*scene, +1);
    if (Typed("lvn") || (Typed("nn") && g_LevelWordsLatched))
        ChangeLevel(*scene, -1);
    // Adds 2 up to the limit of 10: 7 becomes 9, and 9 becomes 10. At 10 the status stays as it is
    // and no line is logged.
    if (Typed("vigor") && g_BtData.maxSpirit <= 9) {
        CopyPlayerStatusToParty();
        g_BtData.maxSpirit = std::min(g_BtData.maxSpirit + 2, kTopSpirit);
        g_BtData.RecalcPlayerStatus(g_BtData.player.race);
        HandStatusBack(*scene);
        Say("$0気力が/上がった%s@c");
    }
    return true;
}
