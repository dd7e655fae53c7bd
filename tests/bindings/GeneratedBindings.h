// Reads what the binding generator wrote: the registrations in order and the
// C types each function binding converts its arguments and result to.
#pragma once

#include <map>
#include <string>
#include <vector>

struct Registration {
    std::string kind; // "function" or "constant"
    std::string name;
};

std::vector<Registration> ReadRegistrations();

// One letter per value: s const char*, i ScriptInt or int, r double, b bool;
// a result "-" is none.
struct Signature {
    std::string arguments;
    std::string result;
};

// Every function binding's signature, by script function name.
std::map<std::string, Signature> ReadSignatures();
