/*
 * Brings a thrown item to rest and tells the caller whether the floor still has something to wait
 * for. While the item's motion runs, SettleFlyingObject just returns true; once it ends, the scene
 * lets go of the item, which then either acts on the creature it hit and is used up, or is laid on
 * a free cell. With nothing in flight, the answer depends on departing units and the scene's wait
 * time.
 */
#include <algorithm>
#include <cmath>

#include "dungeon/battle/AttackResolution.h"
#include "dungeon/battle/TurnLoop.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/stage/CellSearch.h"
#include "dungeon/unit/BattleUnit.h"

namespace {

constexpr int32_t kLandingRings = 3;
const D3DXVECTOR3 kNoOffset{0.0f, 0.0f, 0.0f};

// A unit still leaving the floor or fading out dead.
bool AnyUnitDeparting()
{
    return std::any_of(g_UnitList.begin(), g_UnitList.end(), [](const CBtUnit* entry) {
        const auto* unit = static_cast<const CBattleUnit*>(entry);
        return unit->removing || (unit->dead && unit->GetMotionTime(kMotionColor, false) > 0);
    });
}

// Cuts towards zero: 3.7 cells give 3, and -0.4 gives 0. The clamp comes before the cast because
// converting a double outside the integer's range is undefined; a value that is not finite gives
// 0.
int32_t CellCoordinate(float world)
{
    const double cell = std::trunc(static_cast<double>(world) / kCellSize);
    return std::isfinite(cell) ? static_cast<int32_t>(std::clamp(cell, -1.0e9, 1.0e9)) : 0;
}

// A thrown item that hit a creature: its own action happens where it fell,
// and it is used up.
void Land(CBtScene& scene, CBattleUnit* object, int32_t x, int32_t y)
{
    object->SetCell(x, y);
    object->OffsetTo(kNoOffset, 0.0);
    const ITEMINFO* info = object->itemInfo;
    double values[7] = {};
    if (info != nullptr)
        std::copy_n(info->param.values, 7, values);
    BtAction action = MakeAction(kActionThrow, object, object->GetDir(), info != nullptr ? info->skill : 0);
    action.member = object->Id();
    ResolveAttack(&scene, action, values, 0.0, true, true);
    delete object;
}

// An item that finds no free cell within three rings is deleted, so the pointer may be dead after
// the call.
void LayDown(CBattleUnit* object, int32_t x, int32_t y)
{
    int32_t freeX = x, freeY = y;
    if (!FindFreeCell(&freeX, &freeY, x, y, kCellForObject, object, 0, kLandingRings, false)) {
        delete object;
        return;
    }
    object->SetCell(freeX, freeY);
    object->inFlight = false;
    object->OffsetTo(kNoOffset, 0.0);
}

} // namespace

bool SettleFlyingObject()
{
    CBtScene* scene = g_BtScene;
    if (scene == nullptr)
        return false;
    // Most frames have nothing in flight: no need to look for it.
    CBattleUnit* object = scene->flyingObjectSerial != 0 ? scene->FlyingObject() : nullptr;
    if (object == nullptr) {
        scene->SetFlyingObject(nullptr);
        return AnyUnitDeparting() || scene->waitTime > 0;
    }
    if (!object->motion.empty())
        return true;
    const int32_t x = CellCoordinate(object->position.x);
    // Grid y grows as world z falls, hence the sign.
    const int32_t y = CellCoordinate(-object->position.z);
    // The scene drops its reference first, since both ways of landing can delete the object.
    scene->SetFlyingObject(nullptr);
    // ThrowItem stored 1.0 here when the throw meets a target and 0.0 when it does not.
    if (object->item.extra != 0)
        Land(*scene, object, x, y);
    else
        LayDown(object, x, y);
    return true;
}
