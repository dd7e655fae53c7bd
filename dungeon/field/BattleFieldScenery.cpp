#include "dungeon/field/BattleField.h"

#include <string>
#include <unordered_map>

#include "dungeon/field/FieldPieces.h"
#include "dungeon/field/FieldScenery.h"
#include "dungeon/floor/RogueMap.h"
#include "engine/gfx/D3DObject.h"
#include "render/FieldMap.h"
#include "render/Model.h"

namespace {

constexpr int kMinimapPixelsPerTile = 4;
constexpr float kTileSize = 5.0f;
constexpr D3DCOLOR kGridLineColour = 0xFFFFFFFF;
// The scenery covers the map and a ring of rock this many cells wide.
constexpr int kRing = 5;
constexpr int kWaterSpacing = 3;
constexpr int kWallCodes = 14;

bool PieceExists(const char* name, const SceneryCode& code, char letter)
{
    return FieldMeshExists(SceneryPieceName(name, code, letter).c_str());
}

SceneryStyle ChooseStyle(const char* name)
{
    if (PieceExists(name, {true, 1, 'a'}, 'a'))
        return SceneryStyle::kPiece;
    if (PieceExists(name, {true, 5, 'a'}, 'a'))
        return SceneryStyle::kRoom;
    return SceneryStyle::kPlain;
}

// Variants "a", "b", ... of a numbered piece, up to the first missing one.
int CountVariants(const char* name, int code)
{
    int count = 0;
    while (count < 26 && PieceExists(name, {false, code, 0}, static_cast<char>('a' + count)))
        ++count;
    return count;
}

// The data path of each piece name, worked out once per floor: a floor
// places tens of thousands of pieces of a few dozen names.
class PiecePaths {
public:
    const std::string& Of(const std::string& piece)
    {
        auto [path, added] = m_paths.try_emplace(piece);
        if (added)
            path->second = FieldMeshPath(piece.c_str());
        return path->second;
    }

private:
    std::unordered_map<std::string, std::string> m_paths;
};

CFieldMap* PlacePiece(PiecePaths& paths, const std::string& piece, int column, int row)
{
    D3DXMATRIX placement;
    D3DXMatrixTranslation(&placement, kTileSize * static_cast<float>(column), 0.0f,
                          -kTileSize * static_cast<float>(row));
    return LoadFieldPiece(paths.Of(piece).c_str(), &placement);
}

} // namespace

bool CBattleField::BuildScenery(const char* name, int waterAlpha)
{
    LoadEnvironment(FieldMeshPath(name).c_str());
    g_FieldEnv.fogReferenceDistance = g_FieldEnv.cameraDistance;
    if (map == nullptr) {
        // A fixed field is its own scenery; the camera still follows the
        // player at the distance and angles of the field's environment.
        followCamera = g_FieldEnv.CurrentCamera();
        return false;
    }
    map->BuildMinimap(kMinimapPixelsPerTile); // its mask painted from the seen flags
    map->BuildGridLines(kTileSize, kGridLineColour);

    // The layer table is refreshed once, for the whole floor.
    const ModelLayerBatch batch;
    const SceneryStyle style = ChooseStyle(name);
    PiecePaths paths;
    int variants[kWallCodes + 1] = {};
    for (int code = 1; code <= kWallCodes; ++code)
        variants[code] = CountVariants(name, code);
    for (int row = -kRing; row < map->tileHeight + kRing; ++row) {
        for (int column = -kRing; column < map->tileWidth + kRing; ++column) {
            const SceneryCode code = CellSceneryCode(*map, column, row, style);
            if (code.corridor) {
                PlacePiece(paths, SceneryPieceName(name, code, code.letter), column, row);
            } else if (variants[code.number] > 0) {
                const char letter = DrawSceneryVariant(variants[code.number]);
                PlacePiece(paths, SceneryPieceName(name, code, letter), column, row);
            }
        }
    }

    const std::string water = std::string(name) + "_water01a";
    if (FieldMeshExists(water.c_str())) {
        bool alphaGiven = waterAlpha < 0;
        for (int row = -kRing; row < map->tileHeight + kRing; row += kWaterSpacing) {
            for (int column = -kRing; column < map->tileWidth + kRing; column += kWaterSpacing) {
                CFieldMap* piece = PlacePiece(paths, water, column, row);
                if (piece != nullptr && !alphaGiven && piece->Model()->Object() != nullptr) {
                    piece->Model()->Object()->SetAlpha(waterAlpha);
                    alphaGiven = true;
                }
            }
        }
    }

    followCamera = g_FieldEnv.CurrentCamera();
    return true;
}
