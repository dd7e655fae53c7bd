#include "tests/bindings/GeneratedBindings.h"

#include <fstream>
#include <sstream>

namespace {

std::vector<std::string> GeneratedLines()
{
    std::ifstream file(TAMARO_SCRIPT_BINDINGS);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

// The text between PREFIX and the next END in LINE, or "" when LINE does
// not hold PREFIX.
std::string After(const std::string& line, const std::string& prefix, char end)
{
    const size_t start = line.find(prefix);
    if (start == std::string::npos)
        return {};
    const size_t from = start + prefix.size();
    return line.substr(from, line.find(end, from) - from);
}

char Letter(const std::string& type)
{
    if (type == "const char*")
        return 's';
    if (type == "ScriptInt" || type == "int")
        return 'i';
    if (type == "double")
        return 'r';
    if (type == "bool")
        return 'b';
    return '?';
}

} // namespace

std::vector<Registration> ReadRegistrations()
{
    std::vector<Registration> registrations;
    // Lines such as: tolua_function(tolua_S,"GetVar",tolua_ScriptBindings_GetVar00);
    for (const std::string& line : GeneratedLines()) {
        for (const char* kind : {"function", "constant"}) {
            const std::string name = After(line, std::string("tolua_") + kind + "(tolua_S,\"", '"');
            if (!name.empty())
                registrations.push_back({kind, name});
        }
    }
    return registrations;
}

std::map<std::string, Signature> ReadSignatures()
{
    std::map<std::string, Signature> signatures;
    Signature* current = nullptr;
    // Each binding opens with "/* function: NAME */", converts with lines such
    // as "  ScriptInt page = ((ScriptInt)  tolua_tonumber(tolua_S,1,0));" and
    // keeps a result as "   int tolua_ret = (int)  GetVar(name);".
    for (const std::string& line : GeneratedLines()) {
        const std::string name = After(line, "/* function: ", ' ');
        if (!name.empty()) {
            current = &signatures[name];
            current->result = "-";
            continue;
        }
        if (current == nullptr)
            continue;
        const std::string argument = After(line, " = ((", ')');
        const std::string result = After(line, "tolua_ret = (", ')');
        if (!result.empty())
            current->result = Letter(result);
        else if (!argument.empty())
            current->arguments += Letter(argument);
    }
    return signatures;
}
