/*
 * Allocates an effect model, builds its cylinder mesh, then loads its texture, giving null if
 * either of the first two steps fails.
 */
#include "effects/CylinderModel.h"

#include <new>

#include "render/EffectTextures.h"

CEffectModel* NewCylinderModel(const SPrimitiveDesc& description, double lifetime, int32_t layer, uint32_t segments,
                               float topRadius, float bottomRadius, const char* textureName)
{
    // Without nothrow a failed allocation would throw, not return null.
    auto* model = new (std::nothrow) CEffectModel(description, lifetime, layer);
    if (model == nullptr)
        return nullptr;
    if (!model->m_model.CreateCylinder(segments, 1, topRadius, bottomRadius)) {
        delete model;
        return nullptr;
    }
    LoadEffectTexture(&model->m_texture, textureName, 0);
    return model;
}
