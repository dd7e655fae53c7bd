// The syntax of X files: templates and the data objects they describe, read
// from the text or the binary form. Member values are packed as a lock of
// the object's data shows them: WORD 2 bytes, DWORD and FLOAT 4 (a 64-bit
// float file is narrowed), DOUBLE 8, CHAR and BYTE 1, STRING the text with
// its terminating zero in place.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/Types.h"

namespace xfile {

enum class Primitive { None, Word, Dword, Float, Double, Char, Byte, String };

struct Member {
    Primitive primitive = Primitive::None;
    std::string typeName;  // a template's name when primitive is None
    std::string name;
    // Array sizes, outermost first: a number, or the name of an earlier member.
    struct Dimension {
        uint32_t count = 0;
        std::string member;
    };
    std::vector<Dimension> dimensions;
};

struct Template {
    std::string name;
    GUID guid{};
    std::vector<Member> members;
};

struct Object {
    const Template* type = nullptr;
    std::string name;
    std::vector<uint8_t> data;
    std::vector<std::unique_ptr<Object>> children;
    // Set for a child written as a reference ("{ name }"): the object named.
    const Object* target = nullptr;

    const Object& Resolved() const { return target != nullptr ? *target : *this; }
};

// Templates by name, without letter case: files name a template in any
// case ("TextureFileName" for "TextureFilename"). The first declaration of
// a name stays: a file cannot change the layout of a template already known.
class TemplateSet {
public:
    const Template* Find(const std::string& name) const;
    void Add(Template entry);

private:
    struct NoCaseOrder {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    std::map<std::string, std::unique_ptr<Template>, NoCaseOrder> m_templates;
};

// The templates every X file may use without declaring them.
const TemplateSet& StandardTemplates();

struct File {
    TemplateSet templates;  // those the file declared
    std::vector<std::unique_ptr<Object>> objects;
};

// Reads a whole file (its 16-byte header included). Templates are looked up
// in each of `known` in turn, then in those the file declares. False with a reason in
// `error` on anything malformed: every count, nesting and reference is
// checked against the bytes present.
bool Parse(const void* data, size_t size, const std::vector<const TemplateSet*>& known, File& out,
           std::string& error);

// Adds the templates declared in a text or binary X file to `set`.
bool ParseTemplates(const void* data, size_t size, TemplateSet& set, std::string& error);

} // namespace xfile
