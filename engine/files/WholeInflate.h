// Raw deflate streams held whole in memory, inflated with libdeflate: two to
// four times as fast as zlib, but only for a stream and an output of known
// size. Streamed and partial inflates stay with zlib (ZStream).
#pragma once

#include <cstddef>

// Who inflates streams of known size: libdeflate (zlib where it fails), or
// zlib alone, the baseline the benchmarks measure against.
enum class WholeInflater { Libdeflate, Zlib };

// Inflates the stream into exactly `size` bytes. False when the stream is
// damaged or does not end at exactly that size; the caller then inflates it
// with zlib, whose rules for such streams (a longer stream cut at the size,
// the error a damaged one gives) are the ones the caller keeps.
bool InflateExactly(const void* stored, size_t storedSize, void* output, size_t size);
