// The map of one dungeon floor: a coarse grid of blocks (rooms, passage
// nodes, solid rock) that the generator lays out, a fine grid of tiles that
// units stand on, and the floor's minimap (a picture and a fog-of-war mask).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/d3d9/D3D9Types.h"

class CBattleUnit;
class D3DTexture;
struct SaveData;

// Block kinds (0 only while the generator has not visited the block).
constexpr int32_t kBlockSolid = 1;
constexpr int32_t kBlockPassage = 2;
constexpr int32_t kBlockRoom = 3;

// Tile kinds.
constexpr int32_t kTileWall = 1;
constexpr int32_t kTilePassage = 2;
constexpr int32_t kTileRoom = 3;

// The widest block the generator lays, in tiles, and so the largest floor a
// puzzle stage or a save may bring, in tiles a side: one such block with
// its border, as the generator's largest one-room floor. A floor is built
// of a scenery piece per tile, and larger ones would take minutes.
constexpr int32_t kMaxBlockTiles = 256;
constexpr int32_t kMaxFloorSide = kMaxBlockTiles + 1;
constexpr bool FloorSizeFits(int32_t tileWidth, int32_t tileHeight)
{
    return tileWidth <= kMaxFloorSide && tileHeight <= kMaxFloorSide;
}

// Sides of a block, and the state of its link to the neighbour there.
enum RogueSide { kSideWest = 0, kSideNorth = 1, kSideEast = 2, kSideSouth = 3 };
constexpr int OppositeSide(int side) { return (side + 2) % 4; }
constexpr int32_t kLinkUndecided = 0; // counts as open for connectivity
constexpr int32_t kLinkSameRoom = 3;  // 1..3 are open toward a block of that kind
constexpr int32_t kLinkClosed = 4;
constexpr int32_t kLinkForced = 5;    // open, but closed for the dead-end tests

struct RoguePoint {
    int32_t x, y;
    bool operator==(const RoguePoint&) const = default;
};

struct RogueRect {
    int32_t x, y, w, h;
    bool operator==(const RogueRect&) const = default;
};

struct RogueBlock {
    int32_t kind = 0;
    int32_t room = 0;  // room number of a room block, -1 for others
    int32_t mark = 0;  // scratch value of the graph walks
    int32_t links[4] = {0, 0, 0, 0};
    RoguePoint doors[4] = {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}}; // where a passage leaves each side
    bool operator==(const RogueBlock&) const = default;
};

struct RogueTile {
    int32_t block = -1; // block the tile was drawn for, -1 for untouched wall
    int32_t kind = kTileWall;
    int32_t room = 0;   // room number for room tiles, -1 for passage
    int32_t seen = 0;
    CBattleUnit* unit = nullptr;   // the creature standing here
    CBattleUnit* object = nullptr; // the item or trap lying here
    bool operator==(const RogueTile&) const = default;
};

// The two grids of a map; what a save blob holds.
struct RogueMapGrids {
    int32_t width = 0;  // block columns
    int32_t height = 0; // block rows
    std::vector<RogueBlock> blocks;     // row-major
    std::vector<RogueRect> blockRooms;  // room n is entry n - 1
    int32_t tileWidth = 0;
    int32_t tileHeight = 0;
    std::vector<RogueTile> tiles;       // row-major
    std::vector<RogueRect> tileRooms;   // same numbering as blockRooms
    bool operator==(const RogueMapGrids&) const = default;
};

// The generator's parameters, in their stored order.
struct RogueMapParam {
    int32_t blockColumns, blockRows;
    int32_t roomMinWidth, roomMinHeight; // in blocks
    int32_t roomMaxWidth, roomMaxHeight; // in blocks
    int32_t minRooms, maxRooms;
    int32_t blockMinWidth, blockMinHeight; // in tiles
    int32_t blockMaxWidth, blockMaxHeight; // in tiles
    int32_t roomMinTileWidth, roomMinTileHeight;
};

class RogueMap : public RogueMapGrids {
public:
    RogueMap() = default;
    RogueMap(const RogueMap&) = delete;
    RogueMap& operator=(const RogueMap&) = delete;
    ~RogueMap(); // releases the minimap textures

    // Grid access and graph queries. Queries recompute from scratch.
    RogueBlock& GetBlock(int x, int y) { return blocks[static_cast<size_t>(x + y * width)]; }
    bool IsFloor(int x, int y) const;
    // Inline: the turn loop asks for cells many times a frame.
    RogueTile* TileAt(int x, int y)
    {
        if (x < 0 || y < 0 || x >= tileWidth || y >= tileHeight)
            return nullptr;
        return &tiles[static_cast<size_t>(x + y * tileWidth)];
    }
    void InitLinks();
    void FloodGroup(int x, int y, int group);
    int CountGroups();
    int CountLinks(int32_t value) const;
    int CountRoomLinks(int room, int32_t value) const;   // -1 for a room outside 1..rooms
    bool IsRoomDeadEnd(int room) const;
    int FindRoomBlockWithLink(int room, int32_t value) const; // block index, -1 when none
    bool IsBlockDeadEnd(int index) const;
    bool IsDeadEnd(int index) const;
    bool IsDeadEndAt(int x, int y) const;
    int GetDistance(int x0, int y0, int x1, int y1); // INT_MAX when unreachable
    void FillTiles(int x0, int y0, int x1, int y1, const RogueTile& value);
    bool GetRoomExits(int room, std::vector<RoguePoint>* exits) const;

    // Fog of war. Seen flags are kept whether or not there is a mask; the
    // mask, when there is one, is painted from them.
    void HideAll();
    void RevealAll();
    void RevealAround(int x, int y, int radius);
    void RevealRoom(int room);
    bool GetRoomBounds(int room, int* minX, int* minY, int* maxX, int* maxY) const;
    void RestoreReveal();

    // Minimap and floor drawing.
    bool BuildMinimap(int pixelsPerTile);
    void DrawMinimap(bool centred, float zoom, D3DCOLOR color);
    void DrawMinimapCell(int x, int y, float sizeFactor, D3DCOLOR color);
    static void DrawScreenQuad(const float rect[4], D3DCOLOR color);
    static void DrawFloorQuad(int x, int y, float tileSize, float scale, D3DCOLOR color, float height);
    void BuildGridLines(float tileSize, D3DCOLOR color) const;
    static int DrawGridLines();

    // Building and saving. LoadRogueMap checks the blob from `at` (bytes up
    // to `end` are readable) and keeps it pending, answering the position
    // after it, or null (logged) when it is damaged or its floor is past
    // kMaxFloorSide; the running map is not touched until CommitLoad.
    // BuildSingleRoom refuses (logged) a floor past kMaxFloorSide.
    bool SaveRogueMap(SaveData* save) const;
    const BYTE* LoadRogueMap(const BYTE* at, const BYTE* end);
    void CommitLoad();
    void DiscardLoad();
    bool BuildSingleRoom(int tileWidth, int tileHeight, const std::vector<RogueTile>& grid);

    // Generation (each step draws from g_Random in a fixed order).
    bool CreateRogueMap(const RogueMapParam& param);
    bool SplitRect(int w, int h, int minWidth, int minHeight, int maxWidth, int maxHeight, int minRooms,
                   int maxRooms);
    bool SetPass();
    bool SetTip(int blockMinWidth, int blockMinHeight, int blockMaxWidth, int blockMaxHeight, int roomMinTileWidth,
                int roomMinTileHeight);
    bool CarveDeadEnds();
    std::vector<std::vector<int>> FindSolidPaths(int x, int y, int depth, bool requireDeadEnd);

    D3DTexture* mapTexture = nullptr;
    D3DTexture* maskTexture = nullptr;
    int pixelsPerTile = 0;
    bool centred = false;
    float screenScale = 0.0f;

private:
    void WalkSolid(int x, int y, int depth, std::vector<int> path, bool requireDeadEnd,
                   std::vector<std::vector<int>>* paths);
    bool DecideLinks();
    void AddShortcuts();
    void RevealTiles(int left, int top, int right, int bottom);
    void ReleaseTextures();

    std::unique_ptr<RogueMapGrids> m_pending;
};

// The map of the current floor (owned by the floor scene), and the grid
// lines of the last BuildGridLines.
extern RogueMap* g_CurrentMap;

struct GridLineVertex {
    float x, y, z;
    float nx, ny, nz;
    D3DCOLOR color;
    float u, v;
};
extern std::vector<GridLineVertex> g_GridLines;
// Empties the lines and gives their memory back, for the floor that goes.
void ReleaseGridLines();
