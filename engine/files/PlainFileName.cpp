/*
 * Scans a name once from left to right and refuses it at the first separator, colon or pair of
 * dots; a single dot passes.
 */
#include "engine/files/PlainFileName.h"

#include "platform/win32/Strings.h"

bool IsPlainFileName(std::string_view name)
{
    if (name.empty())
        return false;
    for (size_t i = 0; i < name.size(); i += IsDBCSLeadByte(static_cast<BYTE>(name[i])) ? 2 : 1) {
        const char c = name[i];
        if (c == '/' || c == '\\' || c == ':' || (c == '.' && i + 1 < name.size() && name[i + 1] == '.'))
            return false;
    }
    return true;
}
