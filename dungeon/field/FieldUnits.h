// What the floor scene does with the units of g_UnitList: updates them,
// draws them in its passes, labels them and marks them on the minimap.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3D9Types.h"

class CBattleUnit;
class RogueMap;

// A unit's mark on the minimap, when it is shown.
struct MinimapMark {
    bool shown;
    D3DCOLOR colour;
    float size; // share of a tile
};

// The mark of a unit as the player (null: none, every unit shown) sees it
// with the sight radius in tiles; a creature faded out is not marked.
MinimapMark MinimapMarkOf(const CBattleUnit& unit, const CBattleUnit* player, int32_t radius);

// The units' sprite figures, then every unit in list order.
void UpdateUnits(double dt);
// Every unit projected, then its status icon (pass 0), its sprite figure
// (pass 1) or its shadow (pass 3). Meshes and markers draw as field objects
// and effects.
void ProjectUnits();
void DrawUnitSprites();
void DrawUnitIcons();
void DrawUnitShadows();
// The HP or name labels of the units that are not in the party, shown,
// on the grid, and not items unless all are asked for.
void DrawUnitLabels(bool showAll);
// A mark for each unit at its tile of the minimap.
void DrawMinimapMarks(RogueMap& map, int32_t radius);
