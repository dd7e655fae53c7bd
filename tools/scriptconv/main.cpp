// scriptconv IN.lua OUT.scb: a sample script written in UTF-8 as the CP932
// script the game loads.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/scriptconv/LuaCp932.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: scriptconv IN.lua OUT.scb\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The iterators read the stream's buffer directly and leave its state flags alone, so a failed
    // open is what shows here: it sets failbit without eofbit.
    if (!in.good() && !in.eof()) {
        std::fprintf(stderr, "scriptconv: cannot read %s\n", argv[1]);
        return 1;
    }
    std::string script;
    std::string error;
    if (!LuaSourceToCp932(source, &script, &error)) {
        std::fprintf(stderr, "scriptconv: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    // Opened only once the conversion has succeeded, because truncation would otherwise destroy an
    // earlier output file on a bad script.
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(script.data(), static_cast<std::streamsize>(script.size()));
    // Covers a failed open as well, as write leaves such a stream in its failed state.
    if (!out.good()) {
        std::fprintf(stderr, "scriptconv: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
