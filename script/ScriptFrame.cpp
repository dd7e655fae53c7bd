/*
 * Derives from a script's path its short name and the identifier that goes into its label function
 * names. MakeScriptFrame runs both steps and stores the results beside the path and label. The
 * text is walked by whole characters, because the second byte of a double-byte character can equal
 * a backslash or a letter.
 */
#include "script/ScriptFrame.h"

#include "platform/win32/Strings.h"

namespace {

constexpr size_t kMaxScriptName = 255;

bool IsSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

bool IsIdentifierByte(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The length of the character at `i` (2 for a lead byte with a trail byte).
size_t CharLength(std::string_view text, size_t i)
{
    // A lead byte at the very end counts as 1, so a walk never steps past the text.
    return IsDBCSLeadByte(static_cast<BYTE>(text[i])) && i + 1 < text.size() ? 2 : 1;
}

} // namespace

std::string ScriptNameFromPath(std::string_view path)
{
    size_t nameStart = 0;
    size_t extension = std::string_view::npos;
    for (size_t i = 0; i < path.size(); i += CharLength(path, i)) {
        if (IsSeparator(path[i])) {
            nameStart = i + 1;
            // A dot seen so far belonged to a folder: "a.b/main" gives "main". Within the file
            // name the last dot wins, so "c.d.lua" gives "c.d".
            extension = std::string_view::npos;
        } else if (path[i] == '.') {
            extension = i;
        }
    }
    const size_t nameEnd = extension != std::string_view::npos ? extension : path.size();
    std::string_view name = path.substr(nameStart, nameEnd - nameStart);

    size_t length = 0;
    while (length < name.size()) {
        const size_t next = length + CharLength(name, length);
        // A character that would cross the limit is left out whole.
        if (next > kMaxScriptName)
            break;
        length = next;
    }
    return std::string(name.substr(0, length));
}

std::string MakeScriptIdentifier(std::string_view name)
{
    // Walked by characters: a trail byte may look like an ASCII letter.
    std::string identifier(name);
    for (size_t i = 0; i < identifier.size();) {
        const size_t length = CharLength(identifier, i);
        // As many underscores go in as bytes come out, so the length and the index stay valid:
        // "ev-01" becomes "ev_01".
        if (length == 2 || !IsIdentifierByte(static_cast<unsigned char>(identifier[i])))
            identifier.replace(i, length, length, '_');
        i += length;
    }
    return identifier;
}

ScriptFrame MakeScriptFrame(std::string path, std::string label)
{
    ScriptFrame frame;
    // The name must be taken before the path is moved away, and the identifier is built from the
    // name already cut to 255 bytes.
    frame.name = ScriptNameFromPath(path);
    frame.identifier = MakeScriptIdentifier(frame.name);
    frame.path = std::move(path);
    frame.label = std::move(label);
    return frame;
}
