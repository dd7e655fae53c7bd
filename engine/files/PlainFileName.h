// File names taken from files the player can edit or exchange (saves,
// puzzle stages) are held to plain names of the folder they are looked up in.
#pragma once

#include <string_view>

// Not empty, and no "/", "\", ":" or ".." (read by characters, so the trail
// byte of a double-byte character is no "\").
bool IsPlainFileName(std::string_view name);
