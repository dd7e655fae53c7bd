#include "dungeon/unit/UnitPoints.h"

#include "dungeon/unit/BattleUnit.h"
#include "dungeon/unit/UnitRecords.h"

namespace {

// The point `height` above the unit, pulled towards the camera: by a part
// of a mesh's depth, else by a fixed amount.
D3DXVECTOR3 PointAbove(const CBattleUnit& unit, float height, float meshDepthShare)
{
    D3DXVECTOR3 point(unit.position.x + unit.offset.x, unit.position.y + unit.offset.y,
                      unit.position.z + unit.offset.z);
    if (unit.definition == nullptr)
        return point;
    const UNITINFO& info = *unit.definition;
    point.y += height;
    point.z -= UnitModelKind(info) == kModelMesh ? meshDepthShare * UnitDepth(info) : 0.3f;
    return point;
}

} // namespace

D3DXVECTOR3 GetUnitHeadPoint(const CBattleUnit& unit)
{
    return PointAbove(unit, unit.definition != nullptr ? UnitTop(*unit.definition) : 0.0f, 0.5f);
}

D3DXVECTOR3 GetUnitLabelPoint(const CBattleUnit& unit)
{
    return PointAbove(unit, unit.definition != nullptr ? UnitLabelHeight(*unit.definition) : 0.0f, 0.7f);
}

void StopUnitMovement(CBattleUnit* unit)
{
    if (unit == nullptr)
        return;
    unit->busy = false;
    unit->moving = false;
    unit->CancelMotion(kMotionAll);
}
