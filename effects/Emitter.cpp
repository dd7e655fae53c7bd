#include "effects/Emitter.h"

#include <cmath>

#include "core/Settings.h"
#include "engine/files/DataPath.h"
#include "engine/gfx/D3DTexture.h"
#include "render/TextureFormat.h"

efEffect::CEmitter::CEmitter() : CEffect(16, 1, 1, 0.0, kRegisterMode) {}

int EmittedInStep(double time, double step, double period)
{
    return static_cast<int>(std::floor(time / period) - std::floor((time - step) / period));
}

EffectResourceList::~EffectResourceList() { Clear(); }

void EffectResourceList::Preload(const char* name)
{
    D3D_SetTextureShrink(GetReduceScale(GetFieldReduce()));
    const char* path = MakeDataPath(kAssetEffectPicture, name);
    D3DTexture* texture = nullptr;
    if (path != nullptr &&
        SUCCEEDED(D3D_LoadTexture(path, &texture, 0, 0, ChooseTextureFormat(path), D3DPOOL_MANAGED, 1, 0)))
        m_textures.push_back(texture);
    D3D_SetTextureShrink(1);
}

void EffectResourceList::Clear()
{
    for (D3DTexture* texture : m_textures)
        texture->Release();
    m_textures.clear();
}
