// "ZF" blocks: a 12-byte header and one raw deflate stream. Save files and
// the stored account value are kept this way.
//   0  2  the tag "ZF"
//   2  2  version, 1
//   4  4  size before compression
//   8  4  size of the compressed stream that follows
#pragma once

#include "platform/win32/Types.h"

struct ZFBlock {
    char tag[2];
    WORD version;
    DWORD size;
    DWORD packedSize;
};

constexpr DWORD kZFHeaderSize = 12;

// Packs the data into a new block (LocalAlloc; the caller frees it with
// LocalFree) and reports the block's length. A negative level is zlib's
// default. Null when memory is short or the stream does not end whole.
void* ZCompressBlock(int level, const void* data, DWORD length, DWORD* blockLength);

// Expands the block of blockLength bytes. With no out buffer a new one of the
// stated size is allocated (LocalAlloc); with one, *length is its capacity.
// *length receives the bytes produced. Null, with *length 0, for damaged
// data, output that does not fit, or a header whose sizes the block's bytes
// cannot hold. The tag and version are not checked.
void* ZUncompressBlock(const void* block, DWORD blockLength, void* out, DWORD* length);

// Expands only the start of a block: up to *length bytes into out. The
// block may be cut short after its header (the start of a file), so only
// what was read is inflated. *length receives the bytes produced; false, with
// *length 0, for a damaged stream or one that ends before giving anything.
bool ZUncompressBlockHead(const void* block, DWORD blockLength, void* out, DWORD* length);
