// The title's effect calls over the program's effect registry.
#pragma once

#include "shell/services/EffectServices.h"

class ProgramEffectServices final : public EffectServices {
public:
    void BeginEffectDraw() override;
    void UpdateAllEffects(double step) override;
    void DrawEffectLayer(int layer, int drawMask, int flag) override;
    void EndEffectDraw() override;
};
