/*
 * Polls for a pending quit with a QTimer, which also fires inside nested Qt loops, and calls the
 * closing callback when it finds one.
 */
#include "platform/qt/QuitWatch.h"

#include <chrono>
#include <utility>

#include "platform/win32/Messages.h"

namespace platform::qt {

namespace {

constexpr std::chrono::milliseconds kInterval{100};

} // namespace

QuitWatch::QuitWatch(std::function<void()> close)
{
    QObject::connect(&m_timer, &QTimer::timeout, [close = std::move(close)] {
        if (IsQuitPending())
            close();
    });
    m_timer.start(kInterval);
}

} // namespace platform::qt
