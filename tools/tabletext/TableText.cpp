/*
 * Converts between raw records and tab-separated UTF-8 text, led by the columns of a TableSchema.
 * On the way out TableText writes HeaderLine, then a RecordLine per record, with Field formatting
 * each value. On the way in ParseTableText checks the header against the same HeaderLine, splits
 * each line at its tabs and lets StoreField fill a zeroed record. Escape and Unescape keep tabs
 * and line breaks inside a value from being taken for separators, and text is CP932 in the record
 * only.
 */
#include "tools/tabletext/TableText.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gamedata/RecordText.h"
#include "platform/os/TextEncoding.h"

namespace {

template <typename T>
T ReadAt(const void* record, std::size_t offset)
{
    T value;
    // Copied rather than read through a cast pointer, because a column may be unaligned, like the
    // doubles that follow a 4-byte field in a parameter block.
    std::memcpy(&value, static_cast<const char*>(record) + offset, sizeof value);
    return value;
}

template <typename T>
void WriteAt(char* record, std::size_t offset, T value)
{
    std::memcpy(record + offset, &value, sizeof value);
}

template <typename T>
std::string Number(T value, int base = 10)
{
    char text[64];
    std::to_chars_result result;
    if constexpr (std::is_floating_point_v<T>)
        result = std::to_chars(text, text + sizeof text, value);
    else
        result = std::to_chars(text, text + sizeof text, value, base);
    // to_chars adds no terminator; result.ptr marks the end.
    return std::string(text, result.ptr);
}

std::string Escape(std::string_view text)
{
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '\\': escaped += "\\\\"; break;
        case '\t': escaped += "\\t"; break;
        case '\r': escaped += "\\r"; break;
        case '\n': escaped += "\\n"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

bool Unescape(std::string_view text, std::string* out)
{
    out->clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            *out += text[i];
            continue;
        }
        // Steps onto the character after the backslash. A backslash at the very end has none, and
        // is refused like an unknown escape.
        if (++i == text.size())
            return false;
        switch (text[i]) {
        case '\\': *out += '\\'; break;
        case 't': *out += '\t'; break;
        case 'r': *out += '\r'; break;
        case 'n': *out += '\n'; break;
        default: return false;
        }
    }
    return true;
}

std::string Field(const Column& column, const void* record)
{
    switch (column.type) {
    case ColumnType::Int32: return Number(ReadAt<int32_t>(record, column.offset));
    // 255 becomes "0xff"; StoreField accepts that form and plain decimal.
    case ColumnType::UInt32: return "0x" + Number(ReadAt<uint32_t>(record, column.offset), 16);
    case ColumnType::Float32: return Number(ReadAt<float>(record, column.offset));
    case ColumnType::Float64: return Number(ReadAt<double>(record, column.offset));
    case ColumnType::Text: {
        const char* text = static_cast<const char*>(record) + column.offset;
        // Escaping has to follow the conversion: the second byte of a CP932 character can equal a
        // backslash, and doubling it in the raw bytes would break the character.
        return Escape(platform::Cp932ToUtf8(FieldText(text, column.width)));
    }
    }
    return {};
}

template <typename T>
bool ParseNumber(std::string_view text, T* value, int base = 10)
{
    std::from_chars_result result;
    if constexpr (std::is_floating_point_v<T>)
        result = std::from_chars(text.data(), text.data() + text.size(), *value);
    else
        result = std::from_chars(text.data(), text.data() + text.size(), *value, base);
    // The whole field must be used up, so "12x", an empty field and a value out of the type's
    // range all fail, as do leading spaces.
    return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Stores one field into the record; an empty answer means it was accepted.
std::string StoreField(const Column& column, std::string_view text, char* record)
{
    const std::string bad = "bad number \"" + std::string(text) + "\" in column " + column.name;
    switch (column.type) {
    case ColumnType::Int32: {
        int32_t value;
        if (!ParseNumber(text, &value))
            return bad;
        WriteAt(record, column.offset, value);
        return {};
    }
    case ColumnType::UInt32: {
        uint32_t value;
        // from_chars does not take the prefix itself, so it is cut off here. "0x" alone leaves an
        // empty text and is refused.
        const bool hex = text.starts_with("0x");
        if (!ParseNumber(hex ? text.substr(2) : text, &value, hex ? 16 : 10))
            return bad;
        WriteAt(record, column.offset, value);
        return {};
    }
    case ColumnType::Float32: {
        float value;
        if (!ParseNumber(text, &value))
            return bad;
        WriteAt(record, column.offset, value);
        return {};
    }
    case ColumnType::Float64: {
        double value;
        if (!ParseNumber(text, &value))
            return bad;
        WriteAt(record, column.offset, value);
        return {};
    }
    case ColumnType::Text: {
        std::string utf8;
        if (!Unescape(text, &utf8))
            return "bad escape in column " + column.name;
        const std::string cp932 = platform::Utf8ToCp932(utf8);
        // A character counts as storable only if it survives the way back to UTF-8 unchanged.
        if (platform::Cp932ToUtf8(cp932) != utf8)
            return "text with no CP932 form in column " + column.name;
        // One byte is kept for the terminator, and the length counts in CP932: 表表表 is 9 bytes of
        // UTF-8 but 6 here, and fits a width of 8.
        if (cp932.size() >= column.width)
            return "text of " + std::to_string(cp932.size()) + " bytes is too long for column " + column.name +
                   " (at most " + std::to_string(column.width - 1) + ")";
        // No terminator is written; the zeros the caller put into the record provide it.
        std::memcpy(record + column.offset, cp932.data(), cp932.size());
        return {};
    }
    }
    return {};
}

std::vector<std::string_view> SplitTabs(std::string_view line)
{
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t tab = line.find('\t', start);
        // Without a further tab the count is huge and substr clamps it to the rest of the line.
        // "a\t\tb" gives three fields with an empty one in the middle, and a trailing tab gives an
        // empty last field.
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string_view::npos)
            return fields;
        start = tab + 1;
    }
}

} // namespace

std::string HeaderLine(const TableSchema& schema)
{
    std::string line;
    for (const Column& column : schema.columns)
        line += (line.empty() ? "" : "\t") + column.name;
    return line;
}

std::string RecordLine(const TableSchema& schema, const void* record)
{
    std::string line;
    // The separator goes by index, not by whether the line is still empty, because a first text
    // field may itself be empty and its tab must not vanish.
    for (std::size_t i = 0; i < schema.columns.size(); ++i)
        line += (i == 0 ? "" : "\t") + Field(schema.columns[i], record);
    return line;
}

// The records must lie back to back, recordSize bytes apart. A count of zero gives the header
// alone.
std::string TableText(const TableSchema& schema, const void* records, std::size_t count)
{
    std::string text = HeaderLine(schema) + "\n";
    for (std::size_t i = 0; i < count; ++i)
        text += RecordLine(schema, static_cast<const char*>(records) + i * schema.recordSize) + "\n";
    return text;
}

// On failure `bytes` may already hold the records before the bad line, so it is usable only when
// the answer is true.
bool ParseTableText(const TableSchema& schema, std::string_view text, std::string* bytes, std::string* error)
{
    bytes->clear();
    int lineNumber = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Moves past the line break; for a last line without one this passes the end of the text
        // and stops the loop.
        start = end + 1;
        ++lineNumber;
        // Lets files with CRLF line ends through. A carriage return belonging to a value is
        // written as an escape, so none is lost.
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        // The message starts with the number so that a caller can put a file name and a colon
        // before it.
        const std::string where = std::to_string(lineNumber) + ": ";
        if (lineNumber == 1) {
            if (line != HeaderLine(schema)) {
                *error = where + "the header is not the columns of " + schema.name;
                return false;
            }
            continue;
        }
        // Blank lines yield no record but have been counted, so later messages still point at the
        // right place.
        if (line.empty())
            continue;
        const std::vector<std::string_view> fields = SplitTabs(line);
        if (fields.size() != schema.columns.size()) {
            *error = where + std::to_string(fields.size()) + " columns, the header has " +
                     std::to_string(schema.columns.size());
            return false;
        }
        // Zeros fill the bytes no column covers and the tail of every text field.
        std::string record(schema.recordSize, '\0');
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const std::string problem = StoreField(schema.columns[i], fields[i], record.data());
            if (!problem.empty()) {
                *error = where + problem;
                return false;
            }
        }
        *bytes += record;
    }
    // Reached with zero only for an empty text; a header without records succeeds and yields no
    // bytes.
    if (lineNumber == 0) {
        *error = "1: no header line";
        return false;
    }
    return true;
}
