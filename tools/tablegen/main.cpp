// tablegen IN_DIR OUT_DIR
// Builds the game's table files from their text: every IN_DIR/NAME.txt
// becomes OUT_DIR/NAME.dat. NAME is a table's file name with any suffix
// ("btUnit", "btUnit_ex"); the text has a header line of the table's column
// names and one tab-separated line per record. The first bad line stops the
// build with FILE:LINE and what is wrong.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/tabletext/TableText.h"

namespace fs = std::filesystem;

namespace {

// The file table whose name starts NAME, the longest one if several do.
const TableSchema* SchemaOfFile(const std::string& name)
{
    const TableSchema* found = nullptr;
    for (const TableSchema& schema : TableSchemas()) {
        if (!schema.builtIn && name.starts_with(schema.name) &&
            (found == nullptr || schema.name.size() > found->name.size()))
            found = &schema;
    }
    return found;
}

bool Build(const fs::path& source, const fs::path& outFolder)
{
    const std::string name = source.stem().string();
    const TableSchema* schema = SchemaOfFile(name);
    if (schema == nullptr) {
        std::fprintf(stderr, "%s:1: no table is named by the file name\n", source.c_str());
        return false;
    }
    std::ifstream in(source, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string bytes;
    std::string error;
    if (!ParseTableText(*schema, text, &bytes, &error)) {
        std::fprintf(stderr, "%s:%s\n", source.c_str(), error.c_str());
        return false;
    }
    std::ofstream out(outFolder / (name + ".dat"), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "tablegen: cannot write %s.dat in %s\n", name.c_str(), outFolder.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: tablegen IN_DIR OUT_DIR\n");
        return 2;
    }
    std::vector<fs::path> sources;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(argv[1], error)) {
        if (entry.path().extension() == ".txt")
            sources.push_back(entry.path());
    }
    if (error) {
        std::fprintf(stderr, "tablegen: cannot read %s\n", argv[1]);
        return 2;
    }
    std::sort(sources.begin(), sources.end());
    fs::create_directories(argv[2], error);
    for (const fs::path& source : sources) {
        if (!Build(source, argv[2]))
            return 1;
    }
    return 0;
}
