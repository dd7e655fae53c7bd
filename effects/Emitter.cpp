#include "effects/Emitter.h"

#include <cmath>

#include "core/Settings.h"
#include "engine/files/DataPath.h"
#include "engine/gfx/D3DTexture.h"
#include "render/TextureFormat.h"

efEffect::CEmitter::CEmitter() : CEffect(16, 1, 1, 0.0, kRegisterMode) {}

// The time before the step is recomputed as time - step, which can land a
// rounding error either side of the last update's time: 0.25 after
// 0.24999999999999997. Periods are counted with a little slack so that both
// readings fall in the same period and no mark is lost or counted twice.
int EmittedInStep(double time, double step, double period)
{
    constexpr double kSlack = 1e-9;
    return static_cast<int>(std::floor(time / period + kSlack) - std::floor((time - step) / period + kSlack));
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
