// Tells the X server's time at which the keyboard focus came to one of the
// program's top-level windows from outside. X's core focus events carry no
// time; those of X Input 2 do, once a window asks for them.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QWindow>
#include <cstdint>
#include <functional>
#include <utility>

namespace platform::qt {

class FocusTimeFilter final : public QAbstractNativeEventFilter {
public:
    // Called with the server time (milliseconds) of each such focus.
    explicit FocusTimeFilter(std::function<void(uint32_t serverTime)> arrived) : m_arrived(std::move(arrived)) {}

    // Asks for the focus events of a top-level window; false where X or its
    // Input 2 extension is not there (then nothing is told).
    bool Watch(WId window);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::function<void(uint32_t)> m_arrived;
    uint8_t m_inputOpcode = 0; // the extension's major opcode, 0 until known
};

} // namespace platform::qt
