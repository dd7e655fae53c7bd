// A shadow-map renderer whose effect is a recording effect, for tests of
// what the renderer feeds its effect.
#pragma once

#include "engine/gfx/D3DEffect.h"
#include "render/field/ShadowMap.h"
#include "tests/render/RecordingEffect.h"

inline void UseRecordingEffect(ShadowMapRenderer& renderer, RecordingEffect& effect)
{
    renderer.m_effect = new D3DEffect;
    renderer.m_effect->m_effect = &effect;
    effect.AddRef();
}
