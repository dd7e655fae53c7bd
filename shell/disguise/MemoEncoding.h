// The memo file's encodings: the byte-order mark it starts with decides how
// it is read, and it is written back the same way, so that nothing the
// player wrote in another editor is lost.
#pragma once

#include <string>
#include <string_view>

enum class MemoEncoding { Ansi, Utf8, Utf16Le, Utf16Be };

struct DecodedMemo {
    std::string text; // CP932, as the edit box holds it
    MemoEncoding encoding;
};

// Without a known mark (or with only the mark) the bytes are taken as they
// stand. FF FE 00 00 is not taken for UTF-16: it may be UTF-32.
DecodedMemo DecodeMemo(std::string_view bytes);
std::string EncodeMemo(std::string_view text, MemoEncoding encoding);
