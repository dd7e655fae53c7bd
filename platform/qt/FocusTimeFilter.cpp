#include "platform/qt/FocusTimeFilter.h"

#include <QGuiApplication>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

namespace platform::qt {
namespace {

xcb_connection_t* XConnection()
{
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

} // namespace

bool FocusTimeFilter::Watch(WId window)
{
    xcb_connection_t* connection = XConnection();
    if (connection == nullptr)
        return false;
    const xcb_query_extension_reply_t* input = xcb_get_extension_data(connection, &xcb_input_id);
    if (input == nullptr || !input->present)
        return false;
    m_inputOpcode = input->major_opcode;
    // Every device's mask is ours alone: Qt asks for its pointer events
    // with the master devices' mask, which this leaves as it is.
    struct {
        xcb_input_event_mask_t head;
        uint32_t mask;
    } focus{{XCB_INPUT_DEVICE_ALL, 1}, XCB_INPUT_XI_EVENT_MASK_FOCUS_IN | XCB_INPUT_XI_EVENT_MASK_FOCUS_OUT};
    xcb_input_xi_select_events(connection, static_cast<xcb_window_t>(window), 1, &focus.head);
    xcb_flush(connection);
    return true;
}

bool FocusTimeFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (m_inputOpcode == 0 || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_ge_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_GE_GENERIC || event->extension != m_inputOpcode ||
        (event->event_type != XCB_INPUT_FOCUS_IN && event->event_type != XCB_INPUT_FOCUS_OUT))
        return false;
    // Focus in and out events share their layout.
    const auto* focus = reinterpret_cast<const xcb_input_focus_in_event_t*>(event);
    // The keyboard moving inside the window (to the game's view and back),
    // and a grab's start or end (a menu's), neither comes nor goes.
    if (focus->detail == XCB_INPUT_NOTIFY_DETAIL_INFERIOR || focus->detail == XCB_INPUT_NOTIFY_DETAIL_POINTER ||
        focus->mode == XCB_INPUT_NOTIFY_MODE_GRAB || focus->mode == XCB_INPUT_NOTIFY_MODE_UNGRAB)
        return false;
    m_changed(event->event_type == XCB_INPUT_FOCUS_IN, focus->time);
    return false;
}

} // namespace platform::qt
