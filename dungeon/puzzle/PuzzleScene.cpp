#include "dungeon/puzzle/PuzzleScene.h"

#include <algorithm>
#include <string>

#include "dungeon/field/BattleField.h"
#include "dungeon/floor/RogueMap.h"
#include "dungeon/population/FloorPopulation.h"
#include "dungeon/puzzle/PuzzleStage.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/stage/UnitFunctions.h"
#include "dungeon/unit/BattleUnit.h"
#include "engine/system/Log.h"
#include "gamedata/BtData.h"
#include "gamedata/IdRanges.h"

namespace {

constexpr int32_t kPuzzleSpirit = 10;
constexpr int32_t kPuzzleNumbers = 100; // cells are numbered 00-99
// Far more than any stage needs; every unit costs each turn and frame.
constexpr size_t kMaxPuzzleUnits = 4096;

// What the player is told of a map that was not built: a map too large
// for a floor is told so, with the limit.
std::string MapError(const PuzzleStage& puzzle)
{
    if (FloorSizeFits(puzzle.width, puzzle.height))
        return "マップのロードに失敗しました。";
    return "マップが大きすぎます。縦横とも" + std::to_string(kMaxFloorSide) + "マスまでです。";
}

std::vector<RogueTile> MakeGrid(const PuzzleStage& puzzle)
{
    std::vector<RogueTile> grid;
    grid.reserve(puzzle.cells.size());
    for (const PuzzleCell& cell : puzzle.cells) {
        RogueTile tile;
        tile.block = 0;
        tile.kind = cell.kind;
        tile.room = 1;
        grid.push_back(tile);
    }
    for (const PuzzleUnit& unit : puzzle.units) {
        if (unit.id != kTilePassage && unit.id != kTileRoom)
            continue;
        for (size_t i = 0; i < puzzle.cells.size(); ++i)
            if (puzzle.cells[i].number == unit.key)
                grid[i].kind = unit.id;
    }
    return grid;
}

// Once a unit found no free tile, every later one of its slot would search
// the floor through in vain: nothing is freed while the stage is laid out.
struct FullSlots {
    bool creatures = false;
    bool objects = false;
};

// The slot the unit of that id takes is full: no later one can be placed.
bool SlotFull(int32_t id, const FullSlots& full)
{
    if (IsEnemyRaceId(id))
        return full.creatures;
    return (IsItemId(id) || IsTrapId(id)) && full.objects;
}

// False when a second player is met.
bool PlaceUnit(const PuzzleUnit& entry, int32_t x, int32_t y, FullSlots* full)
{
    const int32_t id = entry.id;
    // Floor kinds were laid with the grid; they share the ids of player races.
    if (id == kTilePassage || id == kTileRoom)
        return true;
    if (IsPlayerRaceId(id)) {
        if (g_PlayerUnit != nullptr)
            return false;
        CBattleUnit* player = CreateBattleUnit(id);
        if (player == nullptr)
            return true;
        g_BtData.RecalcPlayerStatus(id);
        player->status = g_BtData.player;
        player->SetCell(x, y);
        player->SetDir(4);
        g_PlayerUnit = player;
        g_CameraTargetUnit = player;
    } else if (IsEnemyRaceId(id)) {
        SpawnEnemy(-1, id, x, y, 4, &full->creatures);
    } else if (IsItemId(id)) {
        SetItemUnit(id, x, y, entry.count, &full->objects);
    } else if (IsTrapId(id)) {
        SetTrapUnit(id, x, y, -1, &full->objects);
    }
    return true;
}

// The cells of each number 0-99, in row order.
std::vector<std::vector<size_t>> CellsByNumber(const PuzzleStage& puzzle)
{
    std::vector<std::vector<size_t>> cells(kPuzzleNumbers);
    for (size_t i = 0; i < puzzle.cells.size(); ++i)
        if (const int32_t number = puzzle.cells[i].number; number >= 0 && number < kPuzzleNumbers)
            cells[static_cast<size_t>(number)].push_back(i);
    return cells;
}

// Every entry on every cell of its number, in file and row order, up to
// kMaxPuzzleUnits units besides the player; an entry whose slot is full
// skips the rest of its cells.
bool PlaceUnits(const PuzzleStage& puzzle)
{
    const std::vector<std::vector<size_t>> cellsOf = CellsByNumber(puzzle);
    FullSlots full;
    bool capped = false;
    for (const PuzzleUnit& entry : puzzle.units) {
        if (entry.key < 0 || entry.key >= kPuzzleNumbers)
            continue;
        for (const size_t i : cellsOf[static_cast<size_t>(entry.key)]) {
            if (SlotFull(entry.id, full))
                break;
            const size_t others = g_UnitList.size() - (g_PlayerUnit != nullptr ? 1 : 0);
            if (others >= kMaxPuzzleUnits && !IsPlayerRaceId(entry.id)) {
                capped = true;
                break;
            }
            const auto x = static_cast<int32_t>(i % static_cast<size_t>(puzzle.width));
            const auto y = static_cast<int32_t>(i / static_cast<size_t>(puzzle.width));
            const bool modelLoading = IsModelLoading();
            SetModelLoading(false);
            const bool placed = PlaceUnit(entry, x, y, &full);
            SetModelLoading(modelLoading);
            if (!placed) {
                SetPuzzleError("プレイヤーは１体しか置けません。");
                return false;
            }
        }
    }
    if (capped)
        LogPrintf("BuildPuzzleStage: a stage places at most %zu units besides the player; the rest are left out",
                  kMaxPuzzleUnits);
    return true;
}

void SetupPlayer(const PuzzleStage& puzzle)
{
    g_BtData.playerNum = puzzle.player;
    g_BtData.RecalcPlayerStatus(g_PlayerUnit->status.race);
    g_BtData.maxSpirit = std::max(g_BtData.maxSpirit, kPuzzleSpirit);
    g_BtData.player.param.values[kStatFullness] = puzzle.stomach;
    g_BtData.player.param.values[kStatHp] = puzzle.hp;
    g_BtData.player.param.values[kStatSpirit] = puzzle.spirit;
    g_PlayerUnit->status = g_BtData.player;
    for (const PuzzleItem& entry : puzzle.items) {
        BtItem item{};
        if (!item.InitItem(entry.id, static_cast<uint32_t>(entry.flags), 0, entry.count))
            continue;
        item.flags &= ~kItemUnidentified;
        if (!g_BtData.IsToolFull())
            g_BtData.tools.push_back(item);
    }
}

} // namespace

bool CreatePuzzleScene(int32_t width, int32_t height, const std::vector<RogueTile>& grid)
{
    delete g_BtScene;
    g_BtScene = new CBtScene(g_BtData.stage);
    const std::string map = GetMapName(g_BtData.stage, g_BtData.floor);
    if (!g_BtScene->CreateField() || !g_BtScene->battleField->CreateSingleRoomMap(map.c_str(), width, height, grid)) {
        delete g_BtScene;
        g_BtScene = nullptr;
        return false;
    }
    return true;
}

bool BuildPuzzleStage(const PuzzleStage& puzzle)
{
    if (!g_BtData.LoadTables(true)) {
        SetPuzzleError("初期化に失敗しました。");
        return false;
    }
    return BuildPuzzleScene(puzzle);
}

bool BuildPuzzleScene(const PuzzleStage& puzzle)
{
    g_BtData.editMapTitle = puzzle.title;
    g_BtData.editMapComment = puzzle.comment;
    if (puzzle.width <= 0 || !CreatePuzzleScene(puzzle.width, puzzle.height, MakeGrid(puzzle))) {
        SetPuzzleError(MapError(puzzle).c_str());
        return false;
    }
    // A stage that cannot be played leaves no half-built scene behind.
    const bool placed = PlaceUnits(puzzle);
    if (placed && g_PlayerUnit == nullptr)
        SetPuzzleError("プレイヤーが設置されていません。");
    if (!placed || g_PlayerUnit == nullptr) {
        delete g_BtScene;
        g_BtScene = nullptr;
        return false;
    }
    SetupPlayer(puzzle);
    return true;
}
