#include "shell/InputReplay.h"

#include <utility>

#include "platform/dinput/InputFeed.h"
#include "platform/win32/Keyboard.h"
#include "platform/win32/Messages.h"
#include "platform/win32/Pointer.h"

namespace {

std::vector<ScriptedInput> g_events;
size_t g_nextEvent = 0;

} // namespace

void SetScriptedInput(std::vector<ScriptedInput> events)
{
    g_events = std::move(events);
    g_nextEvent = 0;
}

bool DeliverScriptedInput(int frame, HWND window)
{
    bool delivered = false;
    for (; g_nextEvent < g_events.size() && g_events[g_nextEvent].frame <= frame; ++g_nextEvent) {
        const ScriptedInput& event = g_events[g_nextEvent];
        platform::FeedInputMessage(event.message, event.wParam, event.lParam);
        // The held state that GetAsyncKeyState reads, as the window backend
        // records it; GetKeyState follows the message.
        if (event.message == WM_KEYDOWN || event.message == WM_SYSKEYDOWN)
            platform::RecordKeyEvent(static_cast<int>(event.wParam), true);
        else if (event.message == WM_KEYUP || event.message == WM_SYSKEYUP)
            platform::RecordKeyEvent(static_cast<int>(event.wParam), false);
        if (window != nullptr && event.message == WM_MOUSEMOVE) {
            // The pointer itself moves, as the desktop's does, so that code
            // asking where it is (GetCursorPos) agrees with the message.
            POINT point{static_cast<int16_t>(LOWORD(event.lParam)), static_cast<int16_t>(HIWORD(event.lParam))};
            ClientToScreen(window, &point);
            SetCursorPos(point.x, point.y);
        }
        if (window != nullptr)
            platform::PostInputMessage(window, event.message, event.wParam, event.lParam);
        delivered = true;
    }
    return delivered;
}
