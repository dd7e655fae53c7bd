// The heavy-hit fixture with the further pictures the thunder, thrust and
// beam effects show, so their bolts and tubes carry a texture too.
#pragma once

#include <string>
#include <vector>

#include "effects/Registry.h"
#include "render/EffectModel.h"
#include "tests/effects/HeavyHitFixture.h"
#include "tests/effects/PictureEffectsFixture.h"

class StormFixture : public HeavyHitFixture {
protected:
    void SetUp() override
    {
        HeavyHitFixture::SetUp();
        for (const char* picture : {"effect01", "thunder_00", "thunder_04"})
            WritePicture(std::string("bmp/effect/") + picture + ".png", 4, 4, [](int, int) { return 0xFFFFFFFFu; });
    }
};

// The model effects live now, in slot order, made with the given lifetime.
inline std::vector<const CEffectModel*> ModelsOfLifetime(double lifetime)
{
    std::vector<const CEffectModel*> models;
    for (const CEffectModel* model : Live<CEffectModel>())
        if (model->m_lifetime == lifetime)
            models.push_back(model);
    return models;
}
