// Byte counts as short texts for the log and the dialogs ("1.50KB").
#pragma once

#include <cstdint>
#include <string>

// Divides by 1,024 while a larger unit exists ("byte", "KB", "MB", "GB",
// "TB") and shows two decimals of the last remainder, cut, not rounded.
std::string FormatByteSize(uint64_t bytes);
