#include "platform/qt/KeyboardReturnFilter.h"

#include <QGuiApplication>
#include <qpa/qwindowsysteminterface.h>
#include <xcb/xproto.h>

namespace platform::qt {

bool KeyboardReturnFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_FOCUS_IN)
        return false;
    const auto* focus = reinterpret_cast<const xcb_focus_in_event_t*>(event);
    // From one of the window's own children (the game's view, the menu bar
    // giving it back), only through the pointer, or to or from a grab (a
    // menu's, which tells when it closes itself): no absence.
    if (focus->detail == XCB_NOTIFY_DETAIL_INFERIOR || focus->detail == XCB_NOTIFY_DETAIL_POINTER ||
        focus->mode == XCB_NOTIFY_MODE_GRAB || focus->mode == XCB_NOTIFY_MODE_UNGRAB)
        return false;
    // Qt delivers the input it reads from X once it has read the whole
    // batch: what X sent before this event waits in Qt's queue, what came
    // after is not read yet. Delivering the queue now puts the callback at
    // the return: after the input from before it, ahead of any from after.
    QWindowSystemInterface::flushWindowSystemEvents();
    // Deactivated meanwhile, the program hears of the activation as well.
    if (QGuiApplication::applicationState() == Qt::ApplicationActive)
        m_returned(focus->event);
    return false;
}

} // namespace platform::qt
