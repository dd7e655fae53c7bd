#include "platform/qt/ClickActivation.h"

namespace platform::qt {

void ClickActivation::FocusArrived(uint32_t serverTime)
{
    m_focusTime = serverTime;
    // Without a window manager the press that brought the focus came first
    // and has been taken for it.
    m_pending = !m_pressedBehind;
    m_pressedBehind = false;
}

bool ClickActivation::IsActivatingPress(bool applicationActive, uint32_t pressTime)
{
    if (m_pending) {
        m_pending = false;
        // The server's clock wraps around every 49 days.
        return static_cast<int32_t>(pressTime - m_focusTime) <= 0;
    }
    if (!applicationActive) {
        m_pressedBehind = true;
        return true;
    }
    return false;
}

} // namespace platform::qt
