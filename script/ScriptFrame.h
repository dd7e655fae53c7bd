// One level of the script call stack, and how a script's path names it.
#pragma once

#include <string>
#include <string_view>

struct ScriptFrame {
    std::string path;       // resolved through kAssetScript
    std::string name;       // file name without folder and extension
    std::string label;      // where the frame was entered
    std::string identifier; // names the script's label functions
};

// The longest script identifier: a label function name ("_%s_exist_" is the
// longest format) must fit in 256 bytes with its terminator.
constexpr size_t kMaxScriptIdentifier = 247;

// The file name of a path without folder and extension, at most 255 bytes
// (never cutting a double-byte character). Separators are '\', '/' and ':';
// the trail byte of a double-byte character is never taken for one.
std::string ScriptNameFromPath(std::string_view path);

// The name with every byte that is not an ASCII letter, digit or '_' turned
// into '_': a double-byte character gives two, a half-width katakana one.
std::string MakeScriptIdentifier(std::string_view name);

ScriptFrame MakeScriptFrame(std::string path, std::string label);
