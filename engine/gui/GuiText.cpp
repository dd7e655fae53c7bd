/*
 * Walks text one character at a time, one or two bytes by the system's ANSI code page, to drop
 * colour codes or split balloon lines, and measures text through GDI.
 */
#include "engine/gui/GuiText.h"

#include "platform/win32/Strings.h"

namespace {

size_t CharacterLength(std::string_view text, size_t at)
{
    // A lead byte at the very end counts as one byte, so callers never step past the text.
    return IsDBCSLeadByte(static_cast<BYTE>(text[at])) && at + 1 < text.size() ? 2 : 1;
}

} // namespace

std::string StripColorCodes(std::string_view text)
{
    std::string kept;
    kept.reserve(text.size());
    bool inRun = false;
    for (size_t at = 0; at < text.size();) {
        const size_t length = CharacterLength(text, at);
        // Inside a run only ']' counts, so runs do not nest: "a[b[c]d" gives "ad". A ']' outside a
        // run is kept.
        if (length == 1 && text[at] == (inRun ? ']' : '['))
            inRun = !inRun;
        else if (!inRun)
            kept.append(text.substr(at, length));
        at += length;
    }
    return kept;
}

std::vector<std::string> SplitBalloonLines(std::string_view text)
{
    std::vector<std::string> lines(1);
    for (size_t at = 0; at < text.size();) {
        const size_t length = CharacterLength(text, at);
        if (length == 1 && (text[at] == '\n' || text[at] == '/'))
            lines.emplace_back();
        else
            lines.back().append(text.substr(at, length));
        at += length;
    }
    return lines;
}

bool MeasureGuiText(const LOGFONTA& font, const char* text, SIZE* out)
{
    HFONT handle = CreateFontIndirectA(&font);
    if (handle == nullptr)
        return false;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, handle);
    SetMapMode(dc, MM_TEXT);
    *out = {};
    const BOOL measured = GetTextExtentPoint32A(dc, text, lstrlenA(text), out);
    // GDI does not delete a font still selected into a context, so the old one goes back first.
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(handle);
    return measured != FALSE;
}
