/*
 * Turns a form into the body of a POST, either as escaped pairs or as multipart text with whole
 * files copied into memory.
 */
#include "engine/net/HttpForm.h"

#include <cstdio>
#include <cstdlib>

#include "engine/files/DataFile.h"
#include "engine/net/UrlCodec.h"
#include "platform/win32/Memory.h"
#include "platform/win32/ShellPath.h"

namespace {

bool ReadWholeFile(const std::string& path, std::string* bytes)
{
    DWORD count = 0;
    void* data = ReadDataFile(path.c_str(), &count, 0, nullptr);
    if (data == nullptr)
        return false;
    // Copied by count, so zero bytes inside the file are kept; the loaded block is ours to free
    // afterwards.
    bytes->assign(static_cast<const char*>(data), count);
    LocalFree(data);
    return true;
}

} // namespace

std::string EncodeFormBody(const HttpForm& form)
{
    std::string body;
    for (const auto& [name, value] : form.fields) {
        // Even an empty name and value add "=", so an empty body means exactly that no pair was
        // written yet.
        if (!body.empty())
            body += '&';
        body += UrlEscape(name) + "=" + UrlEscape(value);
    }
    return body;
}

// File parts come before text fields, and the closing line has two extra dashes. On failure the
// body keeps the parts built so far and must not be sent.
bool BuildMultipartBody(const HttpForm& form, const std::string& boundary, std::string* body)
{
    body->clear();
    for (const auto& [field, path] : form.files) {
        std::string bytes;
        if (!ReadWholeFile(path, &bytes))
            return false;
        *body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + field + "\"; filename=\"" +
                 PathFindFileNameA(path.c_str()) + "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + bytes + "\r\n";
    }
    for (const auto& [name, value] : form.fields)
        *body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
    *body += "--" + boundary + "--\r\n";
    return true;
}

std::string MakeMultipartBoundary()
{
    // Fifteen bits fit four hexadecimal digits, which keeps the length fixed. Draws of 1, 2 and 3
    // print as "000300020001", the last one first.
    const int first = std::rand() & 0x7FFF;
    const int second = std::rand() & 0x7FFF;
    const int third = std::rand() & 0x7FFF;
    char boundary[64];
    std::snprintf(boundary, sizeof boundary, "---------------------------%04x%04x%04x", third, second, first);
    return boundary;
}
