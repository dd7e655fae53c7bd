// Reading the values that follow a key of a definition text. Required
// values fail on the end of the text, a keyword or a token of the wrong
// kind; optional ones stop at the end of the text or at a keyword, which is
// pushed back for the key loop. Fail logs the key's message naming the
// offending token ("null" past the end). An integer that does not fit an
// int is a token of the wrong kind.
#pragma once

#include "platform/d3d9/D3D9Types.h"
#include "render/TextLoader.h"

// Turns degrees as written into the stored radians.
constexpr float kRadiansPerDegree = 0.017453292f;

// Three integers 0..255 (low 8 bits kept) as an opaque ARGB word.
D3DCOLOR PackOpaqueColor(int red, int green, int blue);

class ValueReader {
public:
    enum class Optional { Present, Absent, Wrong };

    explicit ValueReader(CTextLoader& loader) : m_loader(loader) {}

    bool Real(float& out);
    bool Integer(int& out);
    // Any token that is not a keyword.
    bool Word(const char*& out);
    // Three integers r, g, b packed with PackOpaqueColor.
    bool Color(D3DCOLOR& out);
    // Up to `count` reals in order: stops at the end or a keyword; false
    // for any other token.
    bool OptionalReals(float* out, int count);
    Optional OptionalReal(float& out);
    Optional OptionalInteger(int& out);
    // The integer as written, for a caller that bounds it before narrowing.
    Optional OptionalLong(long& out);
    // Pushes the last token back.
    void Unget() { m_loader.UngetToken(); }
    // Logs the key's message (a format ending in "%s") with the last token
    // read; always false.
    bool Fail(const char* format);

private:
    // Reads the next token; null and keywords are no value.
    const char* NextValue();
    Optional OptionalNumber(bool (CTextLoader::*isNumber)(const char*) const);

    CTextLoader& m_loader;
    const char* m_last = nullptr;
};
