// What an effect strip shows besides a fired kind: a trap marker stepped
// as its unit steps it, or the ambient scene particles started with their
// pre-warm. The caller has installed the effect registry.
#pragma once

#include "tools/effectview/EffectStrip.h"

class CEffect;

class EffectSource {
public:
    // Makes the marker or starts the scene the request names; nothing for a kind.
    explicit EffectSource(const EffectStripRequest& request);
    // Deletes the marker and releases the scene.
    ~EffectSource();
    EffectSource(const EffectSource&) = delete;
    EffectSource& operator=(const EffectSource&) = delete;

    // The marker's clock and update, before each pass of the registry.
    void Step(double step);
    // Live particles the scene holds itself, outside the layers' batchers.
    int SceneParticles() const;

private:
    CEffect* m_marker = nullptr;
};
