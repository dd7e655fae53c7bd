#include "dungeon/puzzle/PuzzleScene.h"

#include <algorithm>

#include "dungeon/field/BattleField.h"
#include "dungeon/floor/RogueMap.h"
#include "dungeon/population/FloorPopulation.h"
#include "dungeon/puzzle/PuzzleStage.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/stage/UnitFunctions.h"
#include "dungeon/unit/BattleUnit.h"
#include "gamedata/BtData.h"
#include "gamedata/IdRanges.h"

namespace {

constexpr int32_t kPuzzleSpirit = 10;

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
        if (!full->creatures)
            SpawnEnemy(-1, id, x, y, 4, &full->creatures);
    } else if (IsItemId(id)) {
        if (!full->objects)
            SetItemUnit(id, x, y, entry.count, &full->objects);
    } else if (IsTrapId(id)) {
        if (!full->objects)
            SetTrapUnit(id, x, y, -1, &full->objects);
    }
    return true;
}

// Every entry on every cell of its number, in file and row order.
bool PlaceUnits(const PuzzleStage& puzzle)
{
    FullSlots full;
    for (const PuzzleUnit& entry : puzzle.units) {
        for (size_t i = 0; i < puzzle.cells.size(); ++i) {
            if (puzzle.cells[i].number != entry.key)
                continue;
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
        SetPuzzleError("マップのロードに失敗しました。");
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
