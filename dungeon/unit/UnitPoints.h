// Points on a unit that effects, popups and balloons are placed at, and
// the one stop of its movement that the battle needs.
#pragma once

#include "platform/d3dx9/D3DX9Math.h"

class CBattleUnit;

// Above the cell at the figure's top, pulled towards the camera.
D3DXVECTOR3 GetUnitHeadPoint(const CBattleUnit& unit);
// Where labels and number popups stand.
D3DXVECTOR3 GetUnitLabelPoint(const CBattleUnit& unit);

// Clears the busy and moving bytes and empties the movement queue.
void StopUnitMovement(CBattleUnit* unit);
