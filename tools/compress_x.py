#!/usr/bin/env python3
"""Writes an X file in the compressed form other tools write: "txt " files
become "tzip", "bin " files "bzip". Behind the 16-byte header comes the
size of the whole file once inflated (header included, uint32), then MSZIP
blocks: uint16 inflated size, uint16 packed size (counting "CK"), "CK" and
a raw deflate stream whose dictionary is the last 32 KB inflated before it.

    python3 tools/compress_x.py IN OUT [--block N]

Blocks hold 32768 bytes unless --block asks for fewer; small blocks make
several of them from a small file, each reaching back into the ones before
it. The test fixtures are made with
    python3 tools/compress_x.py sample/archives/mesh.pak/mesh/turning_bar.x \\
        tests/fixtures/xfile/turning_bar_tzip.x --block 1024
    python3 tools/compress_x.py tests/fixtures/xfile/turning_bar_bin.x \\
        tests/fixtures/xfile/turning_bar_bzip.x --block 1024
and the first is copied to fuzz/corpus/XFile/. It needs only the Python
standard library.
"""
import argparse
import struct
import zlib

HEADER = 16
WINDOW = 32768
PACKED_FORMATS = {b"txt ": b"tzip", b"bin ": b"bzip"}


def compress(data, block):
    if data[:4] != b"xof " or data[8:12] not in PACKED_FORMATS:
        raise SystemExit("not a text or binary X file")
    body = data[HEADER:]
    out = bytearray(data[:8] + PACKED_FORMATS[data[8:12]] + data[12:HEADER])
    out += struct.pack("<I", len(data))
    for start in range(0, len(body), block):
        history = body[max(0, start - WINDOW):start]
        packer = zlib.compressobj(9, zlib.DEFLATED, -15, zdict=history) if history else \
            zlib.compressobj(9, zlib.DEFLATED, -15)
        chunk = body[start:start + block]
        packed = b"CK" + packer.compress(chunk) + packer.flush()
        out += struct.pack("<HH", len(chunk), len(packed)) + packed
    return bytes(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("input")
    parser.add_argument("output")
    parser.add_argument("--block", type=int, default=WINDOW)
    args = parser.parse_args()
    if not 1 <= args.block <= WINDOW:
        raise SystemExit("--block must lie in 1..32768")
    with open(args.input, "rb") as source:
        data = source.read()
    with open(args.output, "wb") as target:
        target.write(compress(data, args.block))


if __name__ == "__main__":
    main()
