/*
 * Maps windows to surfaces under a mutex; the map holds bare pointers and owns nothing, so a
 * surface must be unregistered before it is destroyed.
 */
#include "platform/gl/GlSurface.h"

#include <map>
#include <mutex>

namespace platform {
namespace {

std::mutex g_mutex;
std::map<HWND, GlSurface*> g_surfaces;

} // namespace

void RegisterGlSurface(HWND window, GlSurface* surface)
{
    std::lock_guard lock(g_mutex);
    if (surface != nullptr)
        g_surfaces[window] = surface;
    else
        g_surfaces.erase(window);
}

GlSurface* FindGlSurface(HWND window)
{
    std::lock_guard lock(g_mutex);
    auto found = g_surfaces.find(window);
    return found != g_surfaces.end() ? found->second : nullptr;
}

} // namespace platform
