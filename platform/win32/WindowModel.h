// Internal to platform/win32: the in-memory window model that the window
// functions (WindowObjects.cpp), the message queues (MessageQueue.cpp) and
// the timers (Timers.cpp) share. The public side is Messages.h.
//
// Everything here is guarded by the one mutex of State; window procedures
// and timer callbacks are always called with it released, since they call
// back in.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/win32/Messages.h"

namespace platform::window_model {

using SteadyClock = std::chrono::steady_clock;

// A SendMessageA from another thread, waiting for the owner to run it.
struct SentCall {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::function<LRESULT()> function; // set instead of a window message
    LRESULT result = 0;
    bool done = false;
    std::condition_variable finished;
};

struct Timer {
    HWND window;
    UINT_PTR id;
    std::chrono::milliseconds period;
    TIMERPROC callback;
    SteadyClock::time_point due;
};

// A posted message; an input one came from the screen backend's events.
struct PostedMessage {
    MSG message;
    bool input = false;
};

struct Queue {
    DWORD threadId = 0;
    std::deque<PostedMessage> posted;
    std::deque<std::shared_ptr<SentCall>> sent;
    std::vector<Timer> timers;
    bool quitPending = false;
    int exitCode = 0;
    UINT newKinds = 0;
    LONG lastMessageTime = 0;
    UINT_PTR lastThreadTimerId = 0;
    HWND focus = nullptr; // the window that has the thread's keyboard
    HWND active = nullptr; // the window the desktop activated last (input WM_ACTIVATEAPP)
    std::condition_variable changed;
};

struct WindowClass {
    std::string name;
    ATOM atom;
    WNDPROC procedure;
    HICON icon;
};

struct Window {
    std::shared_ptr<Queue> queue;
    std::string className;
    WNDPROC procedure = nullptr;
    std::string title;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect{};
    HWND parent = nullptr; // the owner, unless WS_CHILD makes it the parent
    LONG_PTR userData = 0;
    bool destroying = false;
};

struct State {
    std::mutex mutex;
    std::map<HWND, Window> windows; // handles only grow, so this is creation order
    std::vector<WindowClass> classes;
    std::unordered_map<DWORD, std::shared_ptr<Queue>> queues;
    uintptr_t lastHandle = 0x10000;
    ATOM lastAtom = 0xC000;
};

// Never destroyed: detached worker threads may still post during exit.
State& Global();

// Null for an unknown window. Call with the mutex held.
Window* FindLocked(State& state, HWND handle);

// Drops the window with its posted messages and timers; the windows it owned
// lose their owner. Call with the mutex held.
void ForgetWindowLocked(State& state, std::map<HWND, Window>::iterator window);

// Runs the window's current procedure on its own thread; 0 otherwise. Call
// without holding the mutex.
LRESULT CallProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);

// A queue may exist before its thread first asks for it: calls handed to the
// main thread wait there. Call with the mutex held.
std::shared_ptr<Queue> QueueOfLocked(State& state, DWORD threadId);

// The calling thread's queue, made on first use and retired (its windows
// forgotten, its waiting senders released) when the thread ends. Call
// without holding the mutex.
const std::shared_ptr<Queue>& CurrentQueue();

} // namespace platform::window_model
