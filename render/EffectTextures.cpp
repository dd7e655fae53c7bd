/*
 * Turns effect and model names into data paths and hands out counted references to what is loaded
 * from them. An object already in memory is shared by raising its count; otherwise the loader runs
 * with the field's texture reduction set around the call.
 */
#include "render/EffectTextures.h"

#include "engine/files/AssetKinds.h"
#include "engine/files/DataPath.h"
#include "engine/gfx/D3DObject.h"
#include "engine/gfx/D3DTexture.h"
#include "core/Settings.h"

bool LoadEffectTexture(D3DTexture** out, const char* name, DWORD loadFlags, DWORD usage, D3DFORMAT format,
                       D3DPOOL pool, DWORD filter, D3DCOLOR colorKey)
{
    *out = nullptr;
    char path[MAX_PATH];
    if (BuildDataPath(path, kAssetEffectPicture, name) == nullptr)
        return false;
    // Only a request without a fixed format may share. The other load arguments play no part in
    // the lookup.
    if (!(loadFlags & kEffectTextureUnshared) && format == D3DFMT_UNKNOWN) {
        if (D3DTexture* loaded = D3D_FindTexture(path, 0, D3DFMT_UNKNOWN, 1)) {
            ++loaded->m_references;
            *out = loaded;
            return true;
        }
    }
    D3D_SetTextureShrink(GetReduceScale(GetFieldReduce()));
    const HRESULT result = D3D_LoadTexture(path, out, loadFlags & kEffectTextureUnshared ? D3DTexture::kLoadUnshared : 0,
                                           usage, format, pool, filter, colorKey);
    // The shrink outlives the load call, so it goes back to 1 before the result is tested, on
    // failure too.
    D3D_SetTextureShrink(1);
    if (FAILED(result))
        *out = nullptr;
    return SUCCEEDED(result);
}

bool LoadModelByName(D3DObject** out, const char* name, const char* key, DWORD meshOptions)
{
    *out = nullptr;
    if (key != nullptr) {
        if (D3DObject* loaded = D3D_FindObject(key)) {
            ++loaded->refCount;
            *out = loaded;
            return true;
        }
    }
    char path[MAX_PATH];
    if (BuildDataPath(path, kAssetObjectMesh, name) == nullptr)
        return false;
    FindRecord found;
    int fromArchive = 0;
    // The enemy path is not probed; if that file is missing too, the load below fails.
    if (!FindDataFile(path, &found, &fromArchive) && BuildDataPath(path, kAssetEnemyMesh, name) == nullptr)
        return false;
    D3D_SetTextureShrink(GetReduceScale(GetFieldReduce()));
    const HRESULT result = D3D_LoadObject(path, out, meshOptions);
    D3D_SetTextureShrink(1);
    if (FAILED(result) || *out == nullptr) {
        *out = nullptr;
        return false;
    }
    // Naming it lets the next call with this key find it.
    if (key != nullptr)
        (*out)->SetName(key);
    return true;
}

void ReleaseModel(D3DObject* model)
{
    if (model != nullptr)
        model->Release();
}
