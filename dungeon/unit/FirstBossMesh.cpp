/*
 * Looks through g_UnitList for the first boss drawn as a mesh and hands that search, not its
 * result, to the effects.
 */
#include "dungeon/unit/FirstBossMesh.h"

#include "dungeon/unit/BattleUnit.h"
#include "dungeon/unit/UnitRecords.h"
#include "effects/BossMesh.h"
#include "render/FieldMap.h"
#include "render/Model.h"

namespace {

constexpr int32_t kFirstBossId = 800;
constexpr int32_t kLastBossId = 999;

D3DObject* FindFirstBossMesh()
{
    for (const CBtUnit* unit : g_UnitList) {
        if (unit == nullptr || unit->Id() < kFirstBossId || unit->Id() > kLastBossId)
            continue;
        if (unit->definition == nullptr || UnitModelKind(*unit->definition) != kModelMesh)
            continue;
        // A boss whose model is not there yet is passed over, and a later one may answer.
        if (unit->mesh != nullptr && unit->mesh->Model() != nullptr && unit->mesh->Model()->Object() != nullptr)
            return unit->mesh->Model()->Object();
    }
    return nullptr;
}

} // namespace

void InstallFirstBossMesh() { SetFirstBossMeshQuery(FindFirstBossMesh); }
