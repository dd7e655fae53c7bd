/*
 * Rebuilds the floor markers of the player's turn from scratch on each call. MarkPlayerTurn
 * empties the field's tile list, then adds the diagonals, the facing line and the hovered cell, in
 * that order. MarkLine walks outwards cell by cell and relies on IsPassable to stop it.
 */
#include "dungeon/battle/PlayerMarkers.h"

#include "dungeon/battle/Directions.h"
#include "dungeon/field/BattleField.h"
#include "dungeon/floor/RogueMap.h"
#include "dungeon/unit/BattleUnit.h"

namespace {

constexpr float kDiagonalScale = 0.9f;
constexpr uint32_t kDiagonalColour = 0xFFFFFF00;
constexpr float kLookScale = 0.85f;
constexpr uint32_t kLookColour = 0xFFFF6000;
constexpr float kHoverShadowScale = -1.1f;
constexpr uint32_t kHoverShadowColour = 0x48000000;
constexpr float kHoverFrameScale = -1.3f;
constexpr uint32_t kHoverFrameColour = 0xFFFFFFFF;
constexpr float kHoverFrameHeight = 2.0f;

bool IsPassable(int32_t x, int32_t y)
{
    // No map or no tile counts as impassable, which is what ends MarkLine's otherwise unbounded
    // loop.
    const RogueTile* tile = g_CurrentMap != nullptr ? g_CurrentMap->TileAt(x, y) : nullptr;
    return tile != nullptr && tile->kind != kTileWall;
}

// Every passable cell from the player along the direction, up to a wall.
void MarkLine(CBattleField& field, const CBattleUnit& player, int32_t direction, float scale, uint32_t colour)
{
    const GridStep step = DirStep(direction);
    int32_t x = player.cellX + step.dx, y = player.cellY + step.dy;
    for (; IsPassable(x, y); x += step.dx, y += step.dy)
        field.AddRangeTile(x, y, scale, colour, 0.0f);
}

} // namespace

void MarkPlayerTurn(CBattleField& field, const CBattleUnit& player, const CBattleUnit* hovered, MarkerModes modes)
{
    field.rangeTiles.clear();
    // Facings run clockwise from north at 0, so the odd ones, 1, 3, 5 and 7, are the diagonals.
    if (modes.diagonalOnly)
        for (int32_t direction = 1; direction < 8; direction += 2)
            MarkLine(field, player, direction, kDiagonalScale, kDiagonalColour);
    if (modes.look)
        MarkLine(field, player, player.GetDir(), kLookScale, kLookColour);
    if (hovered != nullptr) {
        field.AddRangeTile(hovered->cellX, hovered->cellY, kHoverShadowScale, kHoverShadowColour, 0.0f);
        field.AddRangeTile(hovered->cellX, hovered->cellY, kHoverFrameScale, kHoverFrameColour, kHoverFrameHeight);
    }
    // A hovered creature alone does not raise this flag.
    field.showGridLines = modes.diagonalOnly || modes.look;
}
