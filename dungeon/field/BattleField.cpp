/*
 * Makes and drops a dungeon floor's map and runs the floor's frame update. A floor comes either
 * from a ready mesh, in which case map stays null, or from a RogueMap that a caller's function
 * fills; the old map and scenery go first. While a field has a generated map, g_CurrentMap is
 * pointed at it. Each frame moves the units, aims the camera, steps the queued changes of the base
 * class, then updates effects, panel and log.
 */
#include "dungeon/field/BattleField.h"

#include <algorithm>

#include "core/ScreenLayout.h"
#include "dungeon/FieldScene.h"
#include "dungeon/field/FieldPieces.h"
#include "dungeon/field/FieldUnits.h"
#include "dungeon/hud/BattleHud.h"
#include "dungeon/hud/BattleLog.h"
#include "dungeon/unit/BattleUnit.h"
#include "render/FieldMap.h"
#include "dungeon/floor/RogueMap.h"
#include "effects/Registry.h"
#include "engine/files/AssetKinds.h"
#include "engine/files/DataPath.h"
#include "engine/gfx/D3DTexture.h"

namespace {

// Null when the path or the load fails; the constructor stores that null and ReleaseTexture skips
// it.
D3DTexture* LoadFieldPicture(const char* name)
{
    D3DTexture* texture = nullptr;
    const char* path = MakeDataPath(kAssetPicture, name);
    if (path == nullptr || FAILED(D3D_LoadTexture(path, &texture, 0, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, 1, 0)))
        return nullptr;
    return texture;
}

// Takes the address of the pointer so that the field is nulled too and a second call does nothing.
void ReleaseTexture(D3DTexture** texture)
{
    if (*texture != nullptr)
        (*texture)->Release();
    *texture = nullptr;
}

} // namespace

CBattleField::CBattleField()
    : holeTexture(LoadFieldPicture("battle\\hole")), rangeTexture(LoadFieldPicture("battle\\waku01")),
      rangeTextureNegative(LoadFieldPicture("battle\\waku02"))
{
}

CBattleField::~CBattleField()
{
    DropMap();
    CBtField::Clear();
    ReleaseTexture(&holeTexture);
    ReleaseTexture(&rangeTexture);
    ReleaseTexture(&rangeTextureNegative);
    delete hud;
    delete log;
}

void CBattleField::DropMap()
{
    // Cleared only when it is this field's map, so that another field's current map survives.
    if (g_CurrentMap == map)
        g_CurrentMap = nullptr;
    // The grid lines were built from this field's map.
    if (map != nullptr)
        ReleaseGridLines();
    delete map;
    map = nullptr;
}

void CBattleField::Clear()
{
    DropMap();
    CBtField::Clear();
}

// The fill function gets an empty RogueMap and returns whether it could fill it. The map is
// published in map and g_CurrentMap only after that, so a failed fill leaves both without the
// half-made object. True with a null map means that a mesh was loaded.
template <typename Fill>
bool CBattleField::MakeMap(const char* name, Fill fill)
{
    Clear();
    if (FieldMeshExists(name))
        return LoadFieldPiece(FieldMeshPath(name).c_str(), nullptr) != nullptr;
    auto* made = new RogueMap;
    if (!fill(made)) {
        delete made;
        Clear();
        return false;
    }
    map = made;
    g_CurrentMap = made;
    return true;
}

bool CBattleField::CreateMap(const char* name, const RogueMapParam& param)
{
    return MakeMap(name, [&](RogueMap* made) { return made->CreateRogueMap(param); });
}

const BYTE* CBattleField::CreateMapFromSave(const char* name, const BYTE* at, const BYTE* end)
{
    if (FieldMeshExists(name)) {
        // A fixed field has no random floor: the saved one is checked and
        // read past, so that the caller reads on after it, then dropped.
        Clear();
        // The temporary map dies at the end of this statement and CommitLoad is not called on it,
        // so just the position behind the blob is kept.
        const BYTE* after = RogueMap().LoadRogueMap(at, end);
        if (after == nullptr || LoadFieldPiece(FieldMeshPath(name).c_str(), nullptr) == nullptr)
            return nullptr;
        return after;
    }
    const BYTE* after = nullptr;
    const bool made = MakeMap(name, [&](RogueMap* fresh) {
        after = fresh->LoadRogueMap(at, end);
        if (after == nullptr)
            return false;
        fresh->CommitLoad();
        return true;
    });
    // The position stays null when the loader did not run or refused the blob.
    return made && map != nullptr ? after : nullptr;
}

bool CBattleField::CreateSingleRoomMap(const char* name, int tileWidth, int tileHeight,
                                       const std::vector<RogueTile>& grid)
{
    return MakeMap(name, [&](RogueMap* made) { return made->BuildSingleRoom(tileWidth, tileHeight, grid); });
}

bool CBattleField::LoadEnvironment(const char* meshPath)
{
    const bool read = LoadMapEnvironment(meshPath, &g_FieldEnv);
    // Copied even when the read failed, so that target and kept agree with the live environment.
    target = g_FieldEnv;
    kept = target;
    return read;
}

void CBattleField::AddRangeTile(int32_t x, int32_t y, float scale, uint32_t colour, float height)
{
    rangeTiles.push_back({x, y, scale, colour, height});
}

bool CBattleField::Update(double dt)
{
    // Units move before the camera follows, so the camera aims at this frame's position and not
    // the last one.
    UpdateUnits(dt);
    FollowCameraTarget();
    // With dt 0.1 an open hole goes 0.1, 0.2, 0.25 and stops there; closing goes 0.15, 0.05, 0.
    holeFade = holeOn ? std::min(holeFade + dt, kHoleFadeTime) : std::max(holeFade - dt, 0.0);
    const bool result = CBtField::Update(dt);
    BeginEffectDraw();
    UpdateAllEffects(dt);
    EndEffectDraw();
    if (hud != nullptr)
        hud->Update(dt);
    if (log != nullptr)
        log->Update(dt);
    return result;
}

void CBattleField::FollowCameraTarget()
{
    const CBattleUnit* unit = g_CameraTargetUnit;
    if (unit == nullptr)
        return;
    followCamera.target = unit->position;
    // Half the unit's height: a height of 2 puts the focus point 1 above its position. The look-at
    // point gets no lift, and it alone is clamped below.
    const float lift = unit->definition != nullptr ? unit->definition->height / 2.0f : 0.0f;
    g_FieldRender.focus = {unit->position.x, unit->position.y + lift, unit->position.z};
    g_FieldEnv.ClampCameraPosition(&followCamera.target);
    // Time 0 without an ease makes QueueChange write the values at once and drop queued changes of
    // these four camera channels. While a target unit is set, other moves of those channels
    // therefore do not last.
    SetCamera(followCamera, 0.0, nullptr);
}

bool CBattleField::Render(const RECT* rect) { return CBtField::Render(rect != nullptr ? rect : &g_ScreenRect); }
