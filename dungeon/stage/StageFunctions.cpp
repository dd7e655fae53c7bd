/*
 * Carries a dungeon stage from loading to release for the scripts. Loading stores stage and floor
 * in the party data and builds the floor with the scene disabled; BTL_PreBeginStage then settles
 * status, sight and panels, and BTL_BeginStage switches to battle mode and enables the scene. The
 * functions share one scene, the unit list and the party data, into which the player unit's status
 * is copied before a recalculation. A failed load leaves no scene behind.
 */
#include "dungeon/stage/StageFunctions.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/GameMessageBox.h"
#include "core/GameMode.h"
#include "core/SaveGame.h"
#include "dungeon/battle/AttackResolution.h"
#include "dungeon/battle/TurnLoop.h"
#include "dungeon/field/BattleField.h"
#include "dungeon/floor/RogueMap.h"
#include "dungeon/hud/BattleHud.h"
#include "dungeon/hud/BattleLog.h"
#include "dungeon/message/BattleMessage.h"
#include "dungeon/puzzle/PuzzleScene.h"
#include "dungeon/puzzle/PuzzleStage.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/unit/BattleUnit.h"
#include "engine/system/Log.h"
#include "gamedata/BtData.h"
#include "gamedata/IdRanges.h"
#include "platform/win32/MessageBox.h"
#include "script/ScriptConstants.h"
#include "script/VariableStore.h"
#include "script/story/StoryScene.h"

namespace {

constexpr int32_t kFloorOfNegative = 3;
constexpr size_t kCommentLimit = 4095;
constexpr size_t kCommentWordLimit = 68;
constexpr int32_t kSpiritCap = 10;
// The second byte of the player's status flag word spares the player the
// question trap of the stage that begins with one.
constexpr uint32_t kQuestionGuard = 0x0000FF00;

bool IsBossRace(int32_t id) { return id >= 800 && id <= 999; }

// Each word of a puzzle stage's comment, at most 68 bytes on a whole
// character, is a log line of its own.
void LogPuzzleComment(BattleLog* log, const std::string& comment)
{
    const std::string text = CutToWholeCharacters(comment, kCommentLimit);
    size_t at = 0;
    while (at < text.size()) {
        const size_t start = text.find_first_not_of(" ,\t\r\n", at);
        if (start == std::string::npos)
            break;
        size_t end = text.find_first_of(" ,\t\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = CutToWholeCharacters(std::string_view(text).substr(start, end - start),
                                                      kCommentWordLimit);
        AddBattleLog(log, "%s", FormatBattleMessage("$0%s/%s@g", word.c_str(), BattleMessageTail(1, 3)));
        // The scan goes on from the word's true end, not from the cut, so the part of a word
        // beyond 68 bytes is dropped and does not become a line of its own.
        at = end;
    }
}

// The first boss cries; the ox and horse heads answer each other.
void PlayBossCry()
{
    for (CBtUnit* each : g_UnitList) {
        auto* boss = static_cast<CBattleUnit*>(each);
        if (!IsBossRace(boss->Id()))
            continue;
        boss->PlaySound(0, 0.5, 0);
        const int32_t partner = boss->Id() == RACE_GOZU ? RACE_MEZU : boss->Id() == RACE_MEZU ? RACE_GOZU : 0;
        if (partner != 0) {
            for (CBtUnit* other : g_UnitList)
                if (other->Id() == partner) {
                    static_cast<CBattleUnit*>(other)->PlaySound(0, 1.5, 0);
                    break;
                }
        }
        // Leaving after the first boss means that, with several on the floor, just that one and at
        // most one partner are heard.
        return;
    }
}

} // namespace

bool BTL_LoadStage(int stage, int floor, int stageType, int sizeA, int sizeB)
{
    // Cleared at once, so that an early failure does not leave the value of a previous load
    // behind.
    SetVar("Result", 0);
    // An existing scene is kept with whatever map and units it holds; SetupFloor takes a map
    // already present for a restored floor.
    if (g_BtScene == nullptr) {
        g_BtScene = new CBtScene(stage);
        if (!g_BtScene->CreateField()) {
            delete g_BtScene;
            g_BtScene = nullptr;
            return false;
        }
    }
    if (floor < 0)
        floor = kFloorOfNegative;
    // These must be stored before SetupFloor, which reads the stage from the party data and not
    // from a parameter.
    g_BtData.stageType = stageType;
    g_BtData.stage = stage;
    g_BtData.floor = floor;
    g_BtData.stageParams[0] = sizeA;
    g_BtData.stageParams[1] = sizeB;
    const bool playable = g_BtScene->SetupFloor(GetMapName(stage, floor).c_str(), floor, stageType, sizeA, sizeB);
    g_BtSceneEnable = false;
    if (!playable) {
        // What was built of the floor goes with the scene: no script may
        // go on to play it.
        LogPrintf("BTL_LoadStage: stage %d floor %d (type %d) cannot be played", stage, floor, stageType);
        BTL_ReleaseStage();
        return false;
    }
    if (stage == STAGE_EDIT && !g_BtData.editMapComment.empty() && g_BtScene->battleField != nullptr)
        LogPuzzleComment(g_BtScene->battleField->log, g_BtData.editMapComment);
    return true;
}

bool BTL_LoadEditMap(const char* name)
{
    PuzzleStage puzzle;
    if (!LoadPuzzleStage(name, &puzzle) || !BuildPuzzleStage(puzzle))
        return false;
    // Stage, floor and type come from the party data as it stands after BuildPuzzleStage.
    return BTL_LoadStage(g_BtData.stage, g_BtData.floor, g_BtData.stageType, 0, 0);
}

void BTL_PreBeginStage()
{
    CBtScene* scene = SceneFor("BTL_PreBeginStage");
    if (scene == nullptr)
        return;
    // The result starts as a loss; CheckObjective overwrites it when the stage is won.
    SetVar("BtlResult", BTLRSL_LOSE);
    if (CBattleUnit* player = g_PlayerUnit; player != nullptr) {
        g_BtData.player = player->status;
        g_BtData.RecalcPlayerStatus(player->status.race);
        const int32_t level = player->status.level;
        g_BtData.highestLevel = std::max(g_BtData.highestLevel, level);
        const double maxSpirit = player->status.param.values[kStatMaxSpirit];
        // A unit maximum of 12 counts as 10 and lifts a stored 8 to 10; a unit maximum of 6 leaves
        // the 8 alone.
        const double unitMax = std::min(maxSpirit, double{kSpiritCap});
        if (unitMax >= g_BtData.maxSpirit)
            g_BtData.maxSpirit = static_cast<int32_t>(unitMax);
    }
    scene->RefreshVisibility();
    scene->RefreshHud(true);
    scene->BuildReachList();
    if (g_BtData.stageType == STAGETYPE_HOUSE && scene->battleField != nullptr)
        AddBattleLog(scene->battleField->log, "%s", FormatBattleMessage("@o$0妖怪の/巣だ%s！", BattleMessageTail(8, 8)));
}

void BTL_BeginStage()
{
    g_GameMode = MODE_BATTLE;
    g_BtSceneEnable = true;
    CBtScene* scene = SceneFor("BTL_BeginStage");
    if (scene == nullptr)
        return;
    // A puzzle floor is laid open from the start. Passing true for all also reveals dormant traps
    // and those not visible by definition.
    if (g_BtData.stage == STAGE_EDIT) {
        scene->flags |= kSceneFloorRevealed;
        if (scene->battleField != nullptr && scene->battleField->map != nullptr)
            scene->battleField->map->RevealAll();
        scene->SetObjectsVisible(true, true);
    }
    PlayBossCry();
    if (g_PlayerUnit == nullptr)
        return;
    // The flag is used up here, so one request affects one start. It also takes precedence: the
    // question trap does not strike at the same start.
    if (g_BadStatusBegin) {
        g_BadStatusBegin = false;
        ApplyEffectToUnit(g_PlayerUnit, TRAP_SCATTER);
    } else if (g_BtData.stage == STAGE_PACK2B && (g_PlayerUnit->status.equipFlags & kQuestionGuard) == 0) {
        ApplyEffectToUnit(g_PlayerUnit, TRAP_QUESTION);
    }
}

void BTL_ReleaseStage()
{
    // Works without a scene too, since deleting null does nothing. The pointer is cleared because
    // other functions here test it for null.
    delete g_BtScene;
    g_BtScene = nullptr;
}

void BTL_SetEnable(bool enable) { g_BtSceneEnable = enable; }

void BTL_SetBadStatusBegin(bool on) { g_BadStatusBegin = on; }

int BTL_GetMapID() { return GetMapTier(g_BtData.stage, g_BtData.floor); }

bool SaveStage(const char* label, int slot)
{
    std::string title = "中断：";
    title += g_BtData.GetStageName();
    const int result = PushGameData(title.c_str(), label != nullptr ? label : "", true, false, true, slot);
    if (result != kSaveDone)
        LogPrintf("BTL_Save: the stage was not saved (record %d, result %d)", slot, result);
    return result == kSaveDone;
}

bool BTL_Save(const char* label, int slot)
{
    if (SaveStage(label, slot))
        return true;
    ShowGameMessageBox("ゲームデータの保存に失敗しました。", "警告！", MB_OK);
    return false;
}

void BTL_Capture()
{
    CBtScene* scene = SceneFor("BTL_Capture");
    if (scene == nullptr)
        return;
    scene->Draw();
    // The step of 0.0 lets no scene time pass, and the second draw picks up whatever this update
    // changed.
    UpdateBattleScene(0.0);
    scene->Draw();
    CaptureLayer("battle", nullptr, 0, 1.0f);
}

void BTL_GameClear()
{
    CBtScene* scene = SceneFor("BTL_GameClear");
    if (scene == nullptr)
        return;
    for (CBtUnit* each : g_UnitList) {
        auto* unit = static_cast<CBattleUnit*>(each);
        if (unit->IsEnemy()) {
            // Enemies are marked dead directly, without CheckObjective, so this function requests
            // no win itself.
            unit->dead = true;
            unit->SetActionAnime("DAMAGE", 0.0, 0.0, -1);
        } else if (unit->IsTrap()) {
            unit->state.flags &= ~kStateDormant;
        }
    }
    // Must follow the loop: with all false, traps still marked dormant would be skipped.
    scene->SetObjectsVisible(true, false);
}

void BTL_SetMaxSpirit(int spirit)
{
    // The sign carries a second request: a negative value also refills spirit to the maximum. So
    // -7 asks for a maximum of 7 with a refill, and 15 is held to 10. The 64-bit negation covers
    // the lowest int, which has no positive counterpart in 32 bits.
    const int64_t wanted = std::min<int64_t>(spirit < 0 ? -int64_t{spirit} : spirit, kSpiritCap);
    if (wanted >= g_BtData.maxSpirit)
        g_BtData.maxSpirit = static_cast<int32_t>(wanted);
    CBattleUnit* player = g_BtScene != nullptr ? g_PlayerUnit : nullptr;
    if (player == nullptr) {
        if (spirit < 0)
            g_BtData.player.param.values[kStatSpirit] = g_BtData.maxSpirit;
        return;
    }
    g_BtData.player = player->status;
    // The refill follows the copy above, which would otherwise overwrite it with the unit's old
    // spirit.
    if (spirit < 0)
        g_BtData.player.param.values[kStatSpirit] = g_BtData.maxSpirit;
    g_BtData.RecalcPlayerStatus(player->status.race);
    player->status = g_BtData.player;
    if (g_BtScene->battleField != nullptr && g_BtScene->battleField->hud != nullptr) {
        BattleHud& hud = *g_BtScene->battleField->hud;
        hud.maxValues[kStatSpirit] = player->status.param.values[kStatMaxSpirit];
        hud.targets[kStatSpirit] = player->status.param.values[kStatSpirit];
    }
}

void BTL_AddMaxSpirit(int spirit)
{
    // The sum is formed in 64 bits so that it cannot overflow. A maximum of 4 plus 3 asks for 7; 9
    // plus 3 asks for 12 and is held to 10.
    const int64_t sum = int64_t{g_BtData.maxSpirit} + spirit;
    BTL_SetMaxSpirit(static_cast<int>(std::clamp<int64_t>(sum, -INT32_MAX, INT32_MAX)));
}
