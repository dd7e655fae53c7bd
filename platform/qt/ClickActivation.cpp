#include "platform/qt/ClickActivation.h"

namespace platform::qt {

void ClickActivation::ApplicationActivated(bool active)
{
    // The press that came first has been taken for this activation already.
    m_pending = active && !m_pressedBehind;
    m_pressedBehind = false;
}

void ClickActivation::FocusArrived(uint32_t serverTime)
{
    m_focusKnown = true;
    m_focusTime = serverTime;
}

bool ClickActivation::IsActivatingPress(bool applicationActive, uint32_t pressTime)
{
    // Without a window manager the press comes before the activation it
    // causes.
    if (!applicationActive) {
        m_pressedBehind = true;
        return true;
    }
    if (!m_pending)
        return false;
    m_pending = false;
    // The server's clock wraps around every 49 days.
    return m_focusKnown && static_cast<int32_t>(pressTime - m_focusTime) <= 0;
}

} // namespace platform::qt
