// Feeds bytes to the "_variable.esc" parser from an exact-size copy, so that
// a read past the end shows. Every entry must be a plain identifier other
// than "end", with a comment of one line.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "script/VariableList.h"

namespace {

bool IsIdentifier(const std::string& name)
{
    if (name.empty() || name == "end" || (name[0] >= '0' && name[0] <= '9'))
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<char[]> copy(new char[size]);
    for (size_t i = 0; i < size; ++i)
        copy[i] = static_cast<char>(data[i]);
    for (const VariableListEntry& entry : ParseVariableList(copy.get(), size))
        if (!IsIdentifier(entry.name) || entry.comment.find_first_of("\r\n") != std::string::npos)
            std::abort();
    return 0;
}
