// A coloured point light around a hit that fades in, and the controller
// that switches it off after a hold so that it fades out and ends.
#pragma once

#include "effects/Emitter.h"
#include "render/Easing.h"
#include "render/Lights.h"

namespace efEffect {

class CLight : public CEmitter {
public:
    // A point light of the colour (r, g, b, a) at the position, unlit until
    // its first update; joins the live lights.
    CLight(double fadeIn, const float* position, const float* color, float range, EaseFunc ease);
    // Leaves the live lights and frees its device light.
    ~CLight() override;

    // Sets the reach from the fade; a switched-off light ends after its fade-out.
    bool Update(double step) override;

    SLight m_light;
    float m_range;
    float m_attenuationScale = 1.0f;
    float m_intensity = 0.0f; // the last fade factor, 0..1
    double m_fadeInTime;      // 0: keeps its last reach
    double m_fadeOutTime = 0.0;
    bool m_switchedOff = false;
    EaseFunc m_ease;
};

class CAutoLight : public CEmitter {
public:
    CAutoLight(double switchOffTime, double fadeOutTime);

    // At the switch-off time hands the light its fade-out from the
    // brightness it reached, and ends.
    bool Update(double step) override;

    CLight* m_light = nullptr;
    double m_switchOffTime;
    double m_fadeOutTime;
};

} // namespace efEffect

// A light that fades in, holds, fades out and ends; null when it cannot be made.
efEffect::CAutoLight* SpawnAutoLight(double fadeIn, double hold, double fadeOut, const float* position,
                                     const float* color, float range, EaseFunc ease);
// Sets every live effect light on the device again, oldest first.
void EnableCLightLights();
