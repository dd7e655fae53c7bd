#include "tools/floorbot/FloorBot.h"

#include <algorithm>
#include <cstring>

#include "core/GameMode.h"
#include "dungeon/battle/Directions.h"
#include "dungeon/battle/KeyDirection.h"
#include "dungeon/battle/TurnLoop.h"
#include "dungeon/field/BattleField.h"
#include "dungeon/floor/RogueMap.h"
#include "dungeon/hud/BattleLog.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/stage/StageFunctions.h"
#include "dungeon/stage/UnitFunctions.h"
#include "dungeon/unit/BattleUnit.h"
#include "gamedata/PartyFunctions.h"
#include "platform/dinput/DInput.h"
#include "platform/os/TextEncoding.h"
#include "script/ScriptConstants.h"
#include "script/VariableStore.h"
#include "tools/floorbot/FloorRoute.h"

namespace {

constexpr double kFrameStep = 1.0 / 60.0;
constexpr uint8_t kHeld = 0x80;
// The player phase of the scene's turn loop.
constexpr int32_t kPlayerPhase = 4;
// A turn that takes a minute of play has stopped for good.
constexpr long kFramesPerTurn = 3600;

const char* const kDirNames[8] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};

// One key per direction of the keys' own frame, east and north.
struct DirectionKey {
    uint8_t key;
    float east, north;
};
const DirectionKey kDirectionKeys[] = {
    {DIK_NUMPAD8, 0, 1}, {DIK_NUMPAD9, 1, 1},   {DIK_NUMPAD6, 1, 0},  {DIK_NUMPAD3, 1, -1},
    {DIK_NUMPAD2, 0, -1}, {DIK_NUMPAD1, -1, -1}, {DIK_NUMPAD4, -1, 0}, {DIK_NUMPAD7, -1, 1},
};

// The key that asks for the direction on the floor under the camera's turn.
uint8_t KeyFor(int32_t direction)
{
    for (const DirectionKey& each : kDirectionKeys)
        if (DirOfKeyVector(each.east, each.north) == direction)
            return each.key;
    return kDirectionKeys[direction].key;
}

const CBattleUnit* FindExit()
{
    for (CBtUnit* each : g_UnitList)
        if (each->Id() == TRAP_EXIT || each->Id() == TRAP_EXIT2)
            return static_cast<CBattleUnit*>(each);
    return nullptr;
}

bool StageRunning() { return g_GameMode == MODE_BATTLE && g_BtScene != nullptr && g_PlayerUnit != nullptr; }

// The direction of a living enemy the player can strike from where it
// stands (a diagonal only past open corners), the one it faces first; -1
// without one.
int32_t FoeInReach(const CBattleUnit& player)
{
    const int32_t facing = player.GetDir();
    for (int32_t turn = 0; turn < 8; ++turn) {
        const int32_t direction = (facing + turn) % 8;
        const GridStep step = DirStep(direction);
        const RogueTile* tile = g_CurrentMap->TileAt(player.cellX + step.dx, player.cellY + step.dy);
        const CBattleUnit* unit = tile != nullptr ? tile->unit : nullptr;
        if (unit != nullptr && unit->IsEnemy() && !unit->dead && player.IsLineClearDir(direction, false))
            return direction;
    }
    return -1;
}

FloorBot::Intent FaceOrAttack(const CBattleUnit& player, int32_t direction)
{
    if (player.GetDir() != direction)
        return {FloorBot::Intent::Face, direction};
    return {FloorBot::Intent::Attack, direction};
}

FloorBot::Intent Choose()
{
    const CBattleUnit& player = *g_PlayerUnit;
    if (g_CurrentMap == nullptr)
        return {};
    // An enemy beside the player fights back: it is struck down before the
    // walk goes on.
    const int32_t foe = FoeInReach(player);
    if (foe >= 0)
        return FaceOrAttack(player, foe);
    const CBattleUnit* exit = FindExit();
    if (exit == nullptr)
        return {};
    const RouteStep step = NextStepToExit(*g_CurrentMap, player.cellX, player.cellY, *exit);
    if (!step.found)
        return {};
    if (step.occupant == nullptr)
        return {FloorBot::Intent::Move, step.direction};
    // A creature falling or fading away still holds its cell a moment.
    if (step.occupant->dead)
        return {};
    return FaceOrAttack(player, step.direction);
}

std::string TurnLine(int turn, const FloorBot::Intent& intent)
{
    const CBattleUnit& player = *g_PlayerUnit;
    std::string line = "turn " + std::to_string(turn) + " cell " + std::to_string(player.cellX) + "," +
                       std::to_string(player.cellY);
    switch (intent.kind) {
    case FloorBot::Intent::Move: return line + " move " + kDirNames[intent.direction];
    case FloorBot::Intent::Attack: return line + " attack " + kDirNames[intent.direction];
    default: return line + " wait";
    }
}

} // namespace

bool BeginDungeonFloor(int stage, int floor)
{
    // The weapon a new game of the sample starts with.
    BTL_AddEquipment(SWORD_WOOD, 2, true);
    if (!BTL_LoadStage(stage, floor, STAGETYPE_DUNGEON, 0, 0))
        return false;
    UNIT_SetAllUnit(false);
    UNIT_SetTrap(TRAP_EXIT, -1, -1, 0);
    BTL_PreBeginStage();
    BTL_BeginStage();
    return true;
}

FloorBot::FloorBot() : m_saved(g_DIApplication) { g_DIApplication = &m_input; }

FloorBot::~FloorBot() { g_DIApplication = m_saved; }

void FloorBot::NextInputFrame()
{
    std::memcpy(m_input.previousKeys, m_input.keys, sizeof m_input.keys);
    std::memset(m_input.keys, 0, sizeof m_input.keys);
}

void FloorBot::HoldKeysFor(const Intent& intent)
{
    switch (intent.kind) {
    case Intent::Move:
        m_input.keys[KeyFor(intent.direction)] = kHeld;
        break;
    case Intent::Face:
        // Look mode turns the player without a step.
        m_input.keys[DIK_BACK] = kHeld;
        m_input.keys[KeyFor(intent.direction)] = kHeld;
        break;
    case Intent::Attack:
        // The attack needs a new press: a key held since the last frame is let go first.
        if (m_input.previousKeys[DIK_RETURN] == 0)
            m_input.keys[DIK_RETURN] = kHeld;
        break;
    case Intent::Wait:
        m_input.keys[DIK_LCONTROL] = kHeld;
        m_input.keys[DIK_RETURN] = kHeld;
        break;
    }
}

std::string FloorBot::NewLogLines()
{
    std::string text;
    const CBattleField* field = g_BtScene != nullptr ? g_BtScene->battleField : nullptr;
    const BattleLog* log = field != nullptr ? field->log : nullptr;
    if (log == nullptr)
        return text;
    // At its cap the log drops its oldest line for each new one, which this
    // count cannot see; a floor's turns write far fewer lines.
    const size_t seen = std::min(m_logSeen, log->lines.size());
    for (size_t i = seen; i < log->lines.size(); ++i)
        text += " | " + platform::Cp932ToUtf8(log->lines[i]);
    m_logSeen = log->lines.size();
    return text;
}

BotOutcome FloorBot::Play(int maxTurns, const std::function<void(const std::string&)>& emit,
                          const std::function<void(double)>& runFrame)
{
    BotOutcome outcome;
    std::string pending =
        "start cell " + std::to_string(g_PlayerUnit->cellX) + "," + std::to_string(g_PlayerUnit->cellY);
    const long maxFrames = (maxTurns + 1L) * kFramesPerTurn;
    for (long frame = 0; frame < maxFrames; ++frame) {
        if (!StageRunning()) {
            emit(pending + NewLogLines());
            outcome.ended = g_GameMode != MODE_BATTLE;
            outcome.result = GetVar("BtlResult");
            outcome.param = GetVar("BtlParam");
            if (!outcome.ended)
                outcome.failure = "the stage lost its scene or player";
            return outcome;
        }
        NextInputFrame();
        const bool playerPhase = g_BtScene->state == kPlayerPhase;
        Intent intent;
        if (playerPhase) {
            intent = Choose();
            if (outcome.turns == maxTurns && intent.kind != Intent::Face)
                break;
            HoldKeysFor(intent);
        }
        const std::string line = playerPhase ? TurnLine(outcome.turns + 1, intent) : std::string();
        // What was logged up to this frame belongs to the turn before; what
        // the action logs in its own frame, to the new one.
        pending += NewLogLines();
        if (runFrame)
            runFrame(kFrameStep);
        else
            UpdateBattleScene(kFrameStep);
        if (playerPhase && g_BtScene != nullptr && g_BtScene->state != kPlayerPhase) {
            emit(pending);
            pending = line;
            ++outcome.turns;
        }
    }
    emit(pending + NewLogLines());
    outcome.failure = outcome.turns == maxTurns ? "no result within " + std::to_string(maxTurns) + " turns"
                                                : "the stage stopped at turn " + std::to_string(outcome.turns);
    return outcome;
}
