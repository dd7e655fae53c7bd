// What the title screen uses of the battle-effect framework.
#pragma once

class EffectServices {
public:
    virtual ~EffectServices() = default;

    virtual void BeginEffectDraw() = 0;
    virtual void UpdateAllEffects(double step) = 0;
    virtual void DrawEffectLayer(int layer, int drawMask, int flag) = 0;
    virtual void EndEffectDraw() = 0;
};

EffectServices& GetEffectServices();
void SetEffectServices(EffectServices* services);
