// The text of an INI profile file, taken apart into sections and entries as
// the profile functions read it: a "[name]" line starts a section, a line
// with "=" is a key and its value, any other non-blank line a key alone.
// Names compare without case for single-byte letters only (double-byte
// characters compare whole), and the first section or key of a name wins.
// Lines end at "\n" with an optional "\r" before it; the text is walked by
// CP932 characters, so a trail byte is never taken for "=", "[" or "]".
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/Types.h"

class ProfileText {
public:
    struct Line {
        size_t start = 0;     // first byte of the line
        size_t end = 0;       // the line without its line break
        size_t next = 0;      // first byte of the following line
        std::string_view key; // trimmed; the whole trimmed line when it has no "="
        std::string_view value; // trimmed, quotes kept
        bool hasValue = false;
    };
    struct Section {
        std::string_view name;
        size_t header = 0;            // index of the "[name]" line
        std::vector<Line> entries;    // non-blank lines after the header
        size_t endLine = 0;           // index of the line after the section
    };

    explicit ProfileText(std::string text);

    const std::string& Text() const { return *m_text; }
    const std::vector<Line>& Lines() const { return m_lines; }
    const std::vector<Section>& Sections() const { return m_sections; }

    const Section* FindSection(std::string_view name) const;
    static const Line* FindKey(const Section& section, std::string_view key);

    // A value without blanks around it and without one pair of matching
    // quotes (" or ') around the whole of it.
    static std::string_view Unquote(std::string_view value);
    // A value read as a number the way GetPrivateProfileIntA reads it.
    static UINT ReadInt(std::string_view value);
    // Without spaces and tabs at either end.
    static std::string_view Trim(std::string_view text);
    // The line break the text uses ("\r\n" unless its first line ends in a
    // bare "\n").
    std::string_view LineBreak() const;

private:
    // On the heap, so that the views into it survive moving the object.
    std::unique_ptr<const std::string> m_text;
    std::vector<Line> m_lines;
    std::vector<Section> m_sections;
};
