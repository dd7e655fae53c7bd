// Ends a nested Qt event loop (a message box's, a pop-up menu's) once the
// program quits. Such a loop never looks at the game's queue, where a quit
// signal becomes WM_QUIT and the game's own loops end on it.
#pragma once

#include <QTimer>
#include <functional>

namespace platform::qt {

class QuitWatch {
public:
    // close: what the widget's own way out does (its close button, Escape).
    explicit QuitWatch(std::function<void()> close);

private:
    QTimer m_timer;
};

} // namespace platform::qt
