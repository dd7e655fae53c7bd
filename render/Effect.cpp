/*
 * Ties registration to an effect's lifetime: a non-zero mode registers it during construction, and
 * the destructor unregisters it whatever the mode was.
 */
#include "render/Effect.h"

#include "render/EffectRegistry.h"

uint32_t g_EffectUpdateMask = 0xFFFFFFFF;
uint32_t g_EffectDrawMask = 0xFFFFFFFF;

CEffect::CEffect(int32_t layer, uint32_t updateMask, uint32_t drawMask, double time, int32_t registerMode)
    : m_layer(layer), m_updateMask(updateMask), m_drawMask(drawMask), m_time(time)
{
    // The derived part of the object is not yet constructed when Register receives the pointer.
    if (registerMode != 0)
        GetEffectRegistry().Register(this, registerMode);
}

CEffect::~CEffect()
{
    GetEffectRegistry().Unregister(this);
}
