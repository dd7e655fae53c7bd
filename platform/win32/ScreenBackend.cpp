/*
 * Keeps the installed backend in one atomic pointer, so threads can swap and read it without a
 * lock.
 */
#include "platform/win32/ScreenBackend.h"

#include <atomic>

namespace platform {
namespace {

std::atomic<ScreenBackend*> g_backend{nullptr};

} // namespace

void SetScreenBackend(ScreenBackend* backend) { g_backend = backend; }
ScreenBackend* GetScreenBackend() { return g_backend.load(); }

} // namespace platform
