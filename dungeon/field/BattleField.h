// The dungeon's floor scene: the floor map, its scenery built from piece
// meshes, the units and effects updated every frame, and the overlays drawn
// in the field renderer's passes (range markers, labels, the passage hole,
// the minimap).
#pragma once

#include <cstdint>
#include <vector>

#include "dungeon/field/BtField.h"
#include "platform/d3d9/D3D9.h"
#include "platform/win32/Types.h"

class BattleHud;
class BattleLog;
class D3DTexture;
class RogueMap;
struct RogueMapParam;
struct RogueTile;

// One marked floor cell. A negative scale draws the second frame picture; a
// colour whose low 24 bits are 0 marks a plain tile.
struct RangeTile {
    int32_t x, y;
    float scale;
    uint32_t colour;
    float height;
};

class CBattleField : public CBtField {
public:
    CBattleField();
    ~CBattleField() override;

    // Deletes the floor map, then the scenery.
    void Clear() override;
    bool Update(double dt) override;
    int Draw(int pass, uint32_t renderFlags) override;
    // Null: the layout rectangle.
    bool Render(const RECT* rect) override;

    // A mesh "mesh\map\NAME.x" is the whole field; otherwise a floor is
    // generated. False (nothing kept) when neither works.
    bool CreateMap(const char* name, const RogueMapParam& param);
    // The floor from a save blob; the position after it, or null. On a
    // fixed field the blob is checked and skipped.
    const BYTE* CreateMapFromSave(const char* name, const BYTE* at, const BYTE* end);
    // One room of the given tiles (puzzle stages).
    bool CreateSingleRoomMap(const char* name, int tileWidth, int tileHeight, const std::vector<RogueTile>& grid);
    // "PATH_env.txt" beside the mesh into g_FieldEnv over a fresh record
    // (LoadMapEnvironment), then into the asked-for and kept cameras.
    bool LoadEnvironment(const char* meshPath);
    // The environment, the minimap and grid lines, and the pieces of every
    // cell; false without a floor map (environment and camera taken even so).
    // A water alpha of 0 or more is given to the first water piece.
    bool BuildScenery(const char* name, int waterAlpha);
    void AddRangeTile(int32_t x, int32_t y, float scale, uint32_t colour, float height);
    // A new status panel with its picture, a new message log with its font,
    // each replacing the old one. False when the picture or font cannot be
    // made; the new one stays (a log without a font takes lines, draws none).
    bool CreateHud();
    bool CreateLog();

    SFieldCamera followCamera{};
    RogueMap* map = nullptr;
    D3DTexture* holeTexture = nullptr;
    D3DTexture* rangeTexture = nullptr;
    D3DTexture* rangeTextureNegative = nullptr;
    int32_t enemyMarkRadius = 1;
    bool showHud = true;
    bool minimapLarge = false;
    double holeFade = 0.0;
    bool holeOn = false;
    int32_t holeSize = 256;
    bool showGridLines = false;
    bool showHpLabels = false;
    bool showAll = false;
    std::vector<RangeTile> rangeTiles;
    BattleHud* hud = nullptr;
    BattleLog* log = nullptr;

private:
    template <typename Fill>
    bool MakeMap(const char* name, Fill fill);
    void DropMap();
    // The camera target's position as the look-at point and focus point.
    void FollowCameraTarget();
    bool HasMarkers() const;
    void DrawRangeTile(const RangeTile& tile, D3DTexture* texture, uint32_t colour);
    void DrawOverlays(IDirect3DDevice9* device);
    void DrawHole(IDirect3DDevice9* device);
};

// The hole is at full strength after this long in a passage.
constexpr double kHoleFadeTime = 0.25;
