// Walks game text (CP932) for the font: characters, line breaks and colour
// codes. "[rrggbb]" or "[aarrggbb]" sets the colour, where an alpha below ff
// takes the default colour's alpha; "[]", a value of 0 or disabled codes give
// the default colour. "\\" makes the next character literal. "\n", "\r\n" and
// a lone "\r" each break the line. The walk never reads past the text's NUL:
// an unterminated code, a trailing "\\" or a lead byte without its trail byte
// ends it.
#pragma once

#include "platform/win32/Types.h"

struct TextToken {
    enum Kind { Character, LineBreak, Color };
    Kind kind = Character;
    // Character: the byte, or the two bytes of a double-byte character with
    // the lead byte high.
    DWORD code = 0;
    bool doubleByte = false;
    DWORD color = 0; // Color: the colour now in force
};

class TextMarkupReader {
public:
    TextMarkupReader(const char* text, DWORD defaultColor, bool colorCodes)
        : m_next(text), m_defaultColor(defaultColor), m_colorCodes(colorCodes)
    {
    }

    // The next token; false at the end of the text.
    bool Next(TextToken* token);

private:
    bool ReadCharacter(TextToken* token);
    DWORD ReadColor();

    const char* m_next;
    DWORD m_defaultColor;
    bool m_colorCodes;
};
