/*
 * Loads what is drawn for a unit. LoadModel takes the name from the unit's definition, lets a
 * costume replace it for two of the races, and makes a sprite, mesh or marker by the definition's
 * model kind. On success one of the three pointers is set; on failure the answer is false and
 * CreateBattleUnit decides whether the unit is kept.
 */
#include "dungeon/unit/BattleUnit.h"

#include "dungeon/PartyQueries.h"
#include "dungeon/unit/UnitRecords.h"
#include "effects/TrapMarker.h"
#include "engine/files/AssetKinds.h"
#include "engine/files/DataPath.h"
#include "engine/gfx/Sprite.h"
#include "render/Effect.h"
#include "render/FieldMap.h"

namespace {

constexpr float kSpriteUnitSize = 256.0f;

// The costume model a player character wears, or null for its own.
const char* CostumeModel(int32_t race)
{
    const int32_t costume = GetCostumeItem();
    if (race == RACE_KAEDE) {
        switch (costume) {
        case 1270: return "unit\\ch012";
        case 1280: return "unit\\ch013";
        case 3120: return "unit\\ch011";
        case 3130: return "unit\\ch014";
        default: return nullptr;
        }
    }
    if (race == RACE_TSUBAKI && costume == 3140)
        return "unit\\ch021";
    return nullptr;
}

} // namespace

bool CBattleUnit::LoadModel()
{
    if (definition == nullptr)
        return false;
    // One byte longer than the record's field, leaving room for the terminator when a name fills
    // it.
    char own[sizeof definition->spriteName + 1];
    CopyRecordText(own, definition->spriteName);
    const char* costume = CostumeModel(definitionId);
    const char* name = costume != nullptr ? costume : own;
    switch (UnitModelKind(*definition)) {
    case kModelSprite:
        sprite = CreateSpriteInstance(name);
        if (sprite == nullptr)
            return false;
        sprite->m_unitSize = kSpriteUnitSize;
        sprite->m_group = kUnitSpriteGroup;
        return true;
    case kModelMesh: {
        const char* path = MakeDataPath(kAssetMesh, name);
        if (path == nullptr)
            return false;
        mesh = new CFieldMap;
        if (!mesh->LoadObject(path, "*", nullptr, false)) {
            mesh->Release();
            // Cleared after the release, because the unit's destructor releases a mesh that is not
            // null.
            mesh = nullptr;
            return false;
        }
        return true;
    }
    case kModelMarker:
        marker = SpawnTrapMarker(UnitMarkerType(*definition));
        return marker != nullptr;
    default:
        return false;
    }
}
