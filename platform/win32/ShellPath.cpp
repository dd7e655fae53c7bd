#include "platform/win32/ShellPath.h"

#include "platform/win32/Strings.h"

LPSTR PathFindExtensionA(LPCSTR path)
{
    if (path == nullptr)
        return nullptr;
    LPCSTR dot = nullptr;
    LPCSTR p = path;
    for (; *p != '\0'; p = CharNextA(p)) {
        if (*p == '\\' || *p == '/' || *p == ' ')
            dot = nullptr;
        else if (*p == '.')
            dot = p;
    }
    return const_cast<LPSTR>(dot != nullptr ? dot : p);
}
