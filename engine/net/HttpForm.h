// A form to POST: text fields and file fields (the files are read through
// the data-file layer, so they may sit in an archive).
#pragma once

#include <string>
#include <utility>
#include <vector>

struct HttpForm {
    std::vector<std::pair<std::string, std::string>> fields; // name, value
    std::vector<std::pair<std::string, std::string>> files;  // field name, file path
};

// "name=value" pairs joined by "&", both escaped (UrlEscape).
std::string EncodeFormBody(const HttpForm& form);

// A multipart/form-data body with the boundary. Each file part names the
// file by its base name only, never by its local path. False when a file
// cannot be read.
bool BuildMultipartBody(const HttpForm& form, const std::string& boundary, std::string* body);

// "---------------------------" and twelve hexadecimal digits.
std::string MakeMultipartBoundary();
