// Compressed X files ("tzip", "bzip"). Behind the 16-byte header: a uint32,
// the size of the whole file once inflated (header included), then MSZIP
// blocks, each a uint16 inflated size (at most 32 KB), a uint16 packed size
// (counting the "CK" that follows), "CK" and a raw deflate stream that may
// reach back into the last 32 KB inflated before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace xfile {

// Bodies inflating past this are refused: far above any model the game
// loads, low enough that a small damaged file cannot claim the memory.
constexpr uint32_t kMaxInflatedBody = 64u << 20;

// Inflates what follows the header (`data`, `size` bytes) into `body`. False
// with a reason in `error` when the file is malformed: every size is checked
// against the bytes present and the limits above before it is used.
bool InflateBody(const uint8_t* data, size_t size, std::vector<uint8_t>* body, std::string& error);

} // namespace xfile
