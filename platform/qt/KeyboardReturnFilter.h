// Tells when the X keyboard focus comes back to a top-level window from
// outside the program after an absence the program was not told of: Qt
// reports a loss of the focus only once it has lasted a while (a focus that
// comes back sooner is no deactivation), yet the keys released meanwhile
// went to the other window.
#pragma once

#include <QAbstractNativeEventFilter>
#include <functional>
#include <utility>

namespace platform::qt {

class KeyboardReturnFilter final : public QAbstractNativeEventFilter {
public:
    // Called with the X window id of the top-level window, at the return in
    // the order of input: Qt has delivered the input X sent before it, none
    // sent after it.
    explicit KeyboardReturnFilter(std::function<void(unsigned window)> returned) : m_returned(std::move(returned)) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::function<void(unsigned window)> m_returned;
};

} // namespace platform::qt
