/*
 * Fades a point light in and out by changing its range, while its colour stays fixed.
 * SpawnAutoLight pairs a light with a controller that waits out the fade-in and the hold, then
 * writes the light's fade-out fields and ends; the light carries on alone until its own fade-out
 * has run. A shared list of live lights, kept by constructor and destructor, lets them be enabled
 * again together.
 */
#include "effects/EffectLight.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

std::vector<efEffect::CLight*>& LiveLights()
{
    static std::vector<efEffect::CLight*> lights;
    return lights;
}

} // namespace

namespace efEffect {

CLight::CLight(double fadeIn, const float* position, const float* color, float range, EaseFunc ease)
    : m_range(range), m_fadeInTime(fadeIn), m_ease(ease)
{
    D3DLIGHT9& light = m_light.light;
    light.Position = {position[0], position[1], position[2]};
    const D3DCOLORVALUE value{color[0], color[1], color[2], color[3]};
    light.Diffuse = value;
    light.Specular = value;
    light.Ambient = value;
    LiveLights().push_back(this);
}

CLight::~CLight()
{
    std::erase(LiveLights(), this);
    m_light.Disable();
}

bool CLight::Update(double)
{
    m_intensity = 0.0f;
    if (m_fadeOutTime != 0.0) {
        if (m_fadeOutTime < m_time)
            return !m_switchedOff;
        m_intensity = static_cast<float>(1.0 - std::min(m_time / m_fadeOutTime, 1.0));
    } else {
        if (m_fadeInTime == 0.0)
            return true;
        m_intensity = static_cast<float>(std::min(m_time / m_fadeInTime, 1.0));
    }
    m_light.SetRange(m_ease(m_intensity) * m_range, m_attenuationScale);
    return true;
}

CAutoLight::CAutoLight(double switchOffTime, double fadeOutTime)
    : m_switchOffTime(switchOffTime), m_fadeOutTime(fadeOutTime)
{
}

bool CAutoLight::Update(double)
{
    if (m_switchOffTime > m_time)
        return true;
    m_light->m_fadeOutTime = m_fadeOutTime;
    m_light->m_switchedOff = true;
    // Winds the light's clock to the point of the fade-out that matches its present factor, so the
    // reach does not jump: at factor 0.75 with a 2 second fade-out the time becomes 0.5, and 1 -
    // 0.5 / 2 gives 0.75 again.
    m_light->m_time = m_fadeOutTime * (1.0 - m_light->m_intensity);
    return false;
}

} // namespace efEffect

efEffect::CAutoLight* SpawnAutoLight(double fadeIn, double hold, double fadeOut, const float* position,
                                     const float* color, float range, EaseFunc ease)
{
    auto* control = new (std::nothrow) efEffect::CAutoLight(fadeIn + hold, fadeOut);
    if (control == nullptr)
        return nullptr;
    control->m_light = new (std::nothrow) efEffect::CLight(fadeIn, position, color, range, ease);
    if (control->m_light == nullptr) {
        delete control;
        return nullptr;
    }
    return control;
}

void EnableCLightLights()
{
    for (efEffect::CLight* light : LiveLights())
        light->m_light.Enable();
}
