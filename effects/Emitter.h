// What every battle-effect emitter shares: a controller on layer 16 that
// emits particles by time rather than by frame, and the textures it keeps
// loaded while it runs.
#pragma once

#include <vector>

#include "platform/d3d9/D3D9Types.h"
#include "render/Effect.h"

class D3DTexture;

namespace efEffect {

// Layer 16, masks 1 and 1, registered at once.
class CEmitter : public CEffect {
protected:
    CEmitter();
};

} // namespace efEffect

// Particles of one every `period` seconds crossed by the step that brought
// the time to `time`, so the count does not depend on the frame rate.
int EmittedInStep(double time, double step, double period);

// ARGB: the colour's RGB with another alpha.
constexpr D3DCOLOR WithAlpha(D3DCOLOR color, uint32_t alpha) { return (color & 0x00FFFFFF) | (alpha << 24); }

// Texture references an emitter holds so its pictures stay loaded.
class EffectResourceList {
public:
    EffectResourceList() = default;
    ~EffectResourceList();
    EffectResourceList(const EffectResourceList&) = delete;
    EffectResourceList& operator=(const EffectResourceList&) = delete;

    // Loads the effect picture at the field's texture reduction; a picture
    // that fails to load is skipped.
    void Preload(const char* name);
    void Clear();

    std::vector<D3DTexture*> m_textures;
};
