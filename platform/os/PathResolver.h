// Game paths on a Linux file system. The game names files as it would on
// Windows: CP932 text, '\' between names (a '/' works too) and any letter
// case. On disk names are UTF-8 and their case is what it is.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The Linux path (UTF-8) of the file a game path names. A path that starts
// with '/' is absolute; any other is relative to the working folder. Names
// that exist are matched without letter case (single-byte letters only; an
// exact match wins); from the first name that does not exist on, the rest is
// kept as written, so the result is also where a new file goes. A path below
// the program, documents or temporary folder keeps that folder exactly, even
// when its name has no CP932 form.
std::string ResolveGamePath(std::string_view gamePath);

// Where the last '\' or '/' of a game path ends, stepping by CP932
// characters (the trail byte of a double-byte character is no separator);
// 0 when there is none.
size_t FileNameOffset(std::string_view gamePath);

} // namespace platform
