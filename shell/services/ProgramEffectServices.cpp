/*
 * Forwards the title screen's effect calls to the global effect functions.
 */
#include "shell/services/ProgramEffectServices.h"

#include <cstdint>

#include "effects/Registry.h"

void ProgramEffectServices::BeginEffectDraw() { ::BeginEffectDraw(); }

void ProgramEffectServices::UpdateAllEffects(double step) { ::UpdateAllEffects(step); }

// The mask keeps its bits as unsigned, and any nonzero flag counts as true.
void ProgramEffectServices::DrawEffectLayer(int layer, int drawMask, int flag)
{
    ::DrawEffectLayer(layer, static_cast<uint32_t>(drawMask), flag != 0);
}

void ProgramEffectServices::EndEffectDraw() { ::EndEffectDraw(); }
