/*
 * Finds the running executable through /proc and routes debugger text to a handler or to stderr.
 * The handler is one atomic pointer that every thread shares, so a swap takes effect at the next
 * OutputDebugStringA.
 */
#include "platform/win32/Module.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/os/TextEncoding.h"

DWORD GetModuleFileNameA(HMODULE, LPSTR fileName, DWORD size)
{
    if (fileName == nullptr || size == 0)
        return 0;
    std::error_code error;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        fileName[0] = '\0';
        return 0;
    }
    std::string path = platform::Utf8ToCp932(exe.string());
    // Like Windows: a name that does not fit is cut and the full size returned.
    DWORD copied = static_cast<DWORD>(std::min<size_t>(path.size(), size - 1));
    std::memcpy(fileName, path.data(), copied);
    fileName[copied] = '\0';
    // A cut name reports size: 10 bytes into a buffer of 5 leaves 4 bytes and a zero, and answers
    // 5.
    return copied == path.size() ? copied : size;
}

namespace {

std::atomic<DebugOutputHandler> g_debugOutputHandler{nullptr};

} // namespace

DebugOutputHandler SetDebugOutputHandler(DebugOutputHandler handler) { return g_debugOutputHandler.exchange(handler); }

void OutputDebugStringA(LPCSTR text)
{
    // Read once, so a later change of the environment has no effect.
    static const bool enabled = std::getenv("TAMARO_DEBUG_OUTPUT") != nullptr;
    if (text == nullptr)
        return;
    // Loaded once, so a swap to null between test and call does no harm.
    if (DebugOutputHandler handler = g_debugOutputHandler.load()) {
        handler(text);
        return;
    }
    if (!enabled)
        return;
    std::string utf8 = platform::Cp932ToUtf8(text);
    std::fwrite(utf8.data(), 1, utf8.size(), stderr);
}
