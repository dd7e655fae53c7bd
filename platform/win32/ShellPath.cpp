/*
 * Scans paths with CharNextA, so a CP932 trail byte equal to '\' is not taken for a separator.
 */
#include "platform/win32/ShellPath.h"

#include "platform/win32/Strings.h"

LPSTR PathFindExtensionA(LPCSTR path)
{
    if (path == nullptr)
        return nullptr;
    LPCSTR dot = nullptr;
    LPCSTR p = path;
    for (; *p != '\0'; p = CharNextA(p)) {
        // A separator or space cancels an earlier dot: "a.b\c" has no extension.
        if (*p == '\\' || *p == '/' || *p == ' ')
            dot = nullptr;
        else if (*p == '.')
            dot = p;
    }
    return const_cast<LPSTR>(dot != nullptr ? dot : p);
}

LPSTR PathFindFileNameA(LPCSTR path)
{
    if (path == nullptr)
        return nullptr;
    LPCSTR name = path;
    for (LPCSTR p = path; *p != '\0'; p = CharNextA(p)) {
        // A separator at the very end does not count, so "a\b\" gives "b\".
        if ((*p == '\\' || *p == '/' || *p == ':') && p[1] != '\0')
            name = p + 1;
    }
    return const_cast<LPSTR>(name);
}
