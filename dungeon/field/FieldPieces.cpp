#include "dungeon/field/FieldPieces.h"

#include "core/Settings.h"
#include "dungeon/field/BtField.h"
#include "engine/files/AssetKinds.h"
#include "engine/files/DataPath.h"
#include "engine/gfx/D3DObject.h"
#include "engine/gfx/D3DTexture.h"
#include "render/FieldEnv.h"
#include "render/FieldMap.h"

namespace {

class ShrinkForField {
public:
    ShrinkForField() { D3D_SetTextureShrink(static_cast<UINT>(GetReduceScale(GetFieldReduce()))); }
    ~ShrinkForField() { D3D_SetTextureShrink(1); }
    ShrinkForField(const ShrinkForField&) = delete;
    ShrinkForField& operator=(const ShrinkForField&) = delete;
};

} // namespace

CFieldMap* LoadFieldPiece(const char* meshPath, const D3DXMATRIX* placement)
{
    const ShrinkForField shrink;
    auto* piece = new CFieldMap;
    // Each piece has a placement of its own: pieces of a still mesh share its
    // object, drawn posed for each; one that animates or fades is copied.
    if (!piece->Load(meshPath, "*", &g_FieldEnv, placement, true)) {
        piece->Release();
        return nullptr;
    }
    D3DObject* object = piece->Model()->Object();
    if (object != nullptr && object->setCount > 0)
        object->SetAnimation(0, 0.0);
    g_FieldSceneryList.push_back(piece);
    return piece;
}

std::string FieldMeshPath(const char* name)
{
    const char* path = MakeDataPath(kAssetMapMesh, name);
    return path != nullptr ? path : "";
}

bool FieldMeshExists(const char* name)
{
    const std::string path = FieldMeshPath(name);
    return !path.empty() && FindDataFile(path.c_str(), nullptr, nullptr);
}
