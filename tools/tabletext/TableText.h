// Tables as UTF-8 text: a header line of column names, then one line per
// record, fields separated by tabs. Texts escape backslash, tab, CR and line
// feed as \\, \t, \r and \n; flags are written in hexadecimal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "tools/tabletext/TableSchemas.h"

std::string HeaderLine(const TableSchema& schema);

// One record's line (no line end).
std::string RecordLine(const TableSchema& schema, const void* record);

// The header and every record of the bytes, each line ended by '\n'.
std::string TableText(const TableSchema& schema, const void* records, std::size_t count);

// The record bytes of a table text. False on the first bad line, with
// "LINE: what" in *error: a wrong header or column count, a bad number, or a
// text too long for its field or with no CP932 form.
bool ParseTableText(const TableSchema& schema, std::string_view text, std::string* bytes, std::string* error);
