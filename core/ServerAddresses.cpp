/*
 * Reads each server URL from the registry at every call; a failed read gives an empty string.
 */
#include "core/ServerAddresses.h"

#include <algorithm>

#include "engine/system/Registry.h"

namespace {

std::string ReadTextSetting(const char* name)
{
    char text[1024] = "";
    DWORD read = 0;
    if (!RegReadValue("main", name, text, sizeof text - 1, &read))
        return {};
    // Registry text may lack its NUL, so one byte of the buffer is kept back for it.
    text[std::min<DWORD>(read, sizeof text - 1)] = '\0';
    return text;
}

} // namespace

std::string GetInfoServerUrl() { return ReadTextSetting("InfoServer"); }
std::string GetUpdateServerUrl() { return ReadTextSetting("UpdateServer"); }
