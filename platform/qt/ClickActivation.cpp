#include "platform/qt/ClickActivation.h"

namespace platform::qt {

void ClickActivation::ApplicationActivated(bool active, Clock::time_point now)
{
    // The press that came first has been taken for this activation already.
    m_pending = active && !m_pressedBehind;
    m_pressedBehind = false;
    m_activatedAt = now;
}

bool ClickActivation::IsActivatingPress(bool applicationActive, Clock::time_point now)
{
    // Without a window manager the press comes before the activation it
    // causes.
    if (!applicationActive) {
        m_pressedBehind = true;
        return true;
    }
    const bool activating = m_pending && now - m_activatedAt <= kWindow;
    m_pending = false;
    return activating;
}

} // namespace platform::qt
