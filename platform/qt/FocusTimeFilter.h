// Tells when the X keyboard focus came to one of the program's top-level
// windows from outside it, with the X server's time, and when it left for
// outside, in the order X tells them (ahead of Qt's own handling). X's core
// focus events carry no time; those of X Input 2 do, once a window asks for
// them.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QWindow>
#include <cstdint>
#include <functional>
#include <utility>

namespace platform::qt {

class FocusTimeFilter final : public QAbstractNativeEventFilter {
public:
    // Called with true and the server time (milliseconds) of each arrival,
    // false for each departure.
    explicit FocusTimeFilter(std::function<void(bool arrived, uint32_t serverTime)> changed)
        : m_changed(std::move(changed))
    {
    }

    // Asks for the focus events of a top-level window; false where X or its
    // Input 2 extension is not there (then nothing is told).
    bool Watch(WId window);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::function<void(bool, uint32_t)> m_changed;
    uint8_t m_inputOpcode = 0; // the extension's major opcode, 0 until known
};

} // namespace platform::qt
