// The escapes the servers expect in queries and form bodies, and the
// program's Base64 for binary values in a query.
#pragma once

#include <cstddef>
#include <string>

// A CP932 double-byte character becomes two escapes ("%82%A0"); a single
// byte that is "%", "&", "+" or "=", a control, a space or any byte from
// 0x80 (half-width katakana, a lead byte without its trail byte) becomes
// one. Every other byte stays.
std::string UrlEscape(const std::string& text);

// "%" and two hexadecimal digits become that byte; anything else, "+" and a
// "%" without two digits included, is copied.
std::string UrlUnescape(const std::string& text);

// Base64 with "+" and "/" written as "%2b" and "%2f", padded with "=" until
// the escaped length is a multiple of 4, without line breaks.
std::string Base64EncodeForUrl(const void* bytes, size_t length);
