/*
 * Builds a textured cylinder effect in one call, handing back a model ready to animate, or null
 * when its mesh cannot be built.
 */
#include "effects/battle/BattleParticles.h"

#include "render/EffectTextures.h"

CEffectModel* NewCylinderEffect(const D3DXVECTOR3& position, const D3DXVECTOR3& scale, float angle, D3DCOLOR color,
                                const TextureRect& texture, double lifetime, int layer, uint32_t segments,
                                float firstRadius, float lastRadius, const char* textureName)
{
    SPrimitiveDesc description;
    description.InitModel(position, scale, angle, color, texture);
    auto* model = new CEffectModel(description, lifetime, layer);
    // Done before the texture is loaded, so a failed mesh is deleted with nothing else begun.
    if (!model->m_model.CreateCylinder(segments, 1, firstRadius, lastRadius)) {
        delete model;
        return nullptr;
    }
    LoadEffectTexture(&model->m_texture, textureName, 0);
    return model;
}
