/*
 * Turns the text of an effect file into parameters, techniques and passes, one line at a time.
 * ParseEffectFile clears the result, cuts the text at newlines, feeds the lines to one Parser and
 * then calls Finish. The parser is a small state machine: while m_shader is set, lines are copied
 * as shader code, otherwise the first word picks the statement. m_target remembers which pass, or
 * the library, the next shader code belongs to. The first failure stops the parse and leaves its
 * message in the error string, with the file filled only up to that point.
 */
#include "platform/d3dx9/EffectFile.h"

#include <cstdlib>
#include <sstream>

namespace platform::d3dx9 {
namespace {

struct TypeSize {
    const char* name;
    // Floats the value takes up in EffectParameter::values.
    size_t count;
    bool integer;
};

const TypeSize kTypes[] = {
    {"float", 1, false},  {"float2", 2, false}, {"float3", 3, false}, {"float4", 4, false},
    {"float4x4", 16, false}, {"int", 1, true},  {"bool", 1, true},
};

const TypeSize* FindType(const std::string& name)
{
    for (const TypeSize& type : kTypes) {
        if (name == type.name)
            return &type;
    }
    return nullptr;
}

// The result is a view into the caller's text, not a copy. Counting '\r' as blank lets files with
// CRLF line ends parse: "  end\r" becomes "end".
std::string_view Trimmed(std::string_view line)
{
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const size_t last = line.find_last_not_of(" \t\r");
    return line.substr(first, last - first + 1);
}

bool ParseNumber(const std::string& word, float* value)
{
    char* end = nullptr;
    *value = std::strtof(word.c_str(), &end);
    // The whole word has to be used up: "1.5" passes, "1.5x" and "true" do not, so a bool's value
    // is written as a number.
    return !word.empty() && *end == '\0';
}

class Parser {
public:
    Parser(EffectFile* file, std::string* error) : m_file(file), m_error(error) {}

    bool Line(std::string_view raw)
    {
        ++m_number;
        // This comes before the '#' test, so a line such as "#define" inside a shader stays in its
        // code.
        if (m_shader != nullptr) {
            const std::string_view word = Trimmed(raw);
            // The section words count only in their order: "end" in the vertex part, or a second
            // "fragment", is copied as code.
            if (word == "fragment" && m_shader == &m_target->vertexSource) {
                m_shader = &m_target->fragmentSource;
                return true;
            }
            if (word == "end" && m_shader == &m_target->fragmentSource) {
                m_shader = nullptr;
                return true;
            }
            // The untrimmed line goes in, with the newline the caller cut off put back.
            m_shader->append(raw).append("\n");
            return true;
        }
        const std::string_view text = Trimmed(raw);
        if (text.empty() || text[0] == '#')
            return true;
        std::istringstream words{std::string(text)};
        std::string keyword;
        words >> keyword;
        if (keyword == "parameter" || keyword == "shared")
            return Parameter(words, keyword == "shared");
        if (keyword == "texture")
            return Texture(words);
        if (keyword == "technique") {
            m_file->techniques.emplace_back();
            return Name(words, &m_file->techniques.back().name);
        }
        if (keyword == "pass") {
            if (m_file->techniques.empty())
                return Fail("a pass outside a technique");
            m_file->techniques.back().passes.emplace_back();
            // Taken afresh for each pass, because emplace_back may move the earlier passes of the
            // technique in memory.
            m_target = &m_file->techniques.back().passes.back();
            return Name(words, &m_target->name);
        }
        if (keyword == "library") {
            if (!m_file->techniques.empty())
                return Fail("the library comes before the techniques");
            m_target = &m_library;
            return true;
        }
        if (keyword == "vertex") {
            if (m_target == nullptr)
                return Fail("shader code outside a pass");
            m_shader = &m_target->vertexSource;
            return true;
        }
        return Fail("unknown statement \"" + keyword + "\"");
    }

    bool Finish()
    {
        if (m_shader != nullptr)
            return Fail("a pass's shaders do not end");
        for (EffectTechnique& technique : m_file->techniques) {
            if (technique.passes.empty())
                return Fail("technique " + technique.name + " has no pass");
            for (EffectPass& pass : technique.passes) {
                // Inserting at the front puts the library's declarations ahead of the pass code
                // that uses them. A second call would insert them again, so Finish may run only
                // once per parse.
                pass.vertexSource.insert(0, m_library.vertexSource);
                pass.fragmentSource.insert(0, m_library.fragmentSource);
            }
        }
        return true;
    }

private:

    // Returns false so that callers can report and fail in one statement. Messages from Finish
    // carry the number of the last line read.
    bool Fail(const std::string& why)
    {
        *m_error = "line " + std::to_string(m_number) + ": " + why;
        return false;
    }

    bool Name(std::istringstream& words, std::string* name)
    {
        if (!(words >> *name))
            return Fail("a name is missing");
        return true;
    }

    bool Parameter(std::istringstream& words, bool shared)
    {
        EffectParameter parameter;
        parameter.shared = shared;
        words >> parameter.type;
        // Has to come before FindType, since kTypes has no entry for "raw".
        if (parameter.type == "raw")
            return RawParameter(words, std::move(parameter));
        const TypeSize* type = FindType(parameter.type);
        if (type == nullptr)
            return Fail("unknown type \"" + parameter.type + "\"");
        if (!Name(words, &parameter.name))
            return false;
        parameter.integer = type->integer;
        // Zeros first, then the given values over them: a float3 followed by "1 2" ends as 1, 2,
        // 0, and a fourth value fails.
        parameter.values.assign(type->count, 0.0f);
        std::string word;
        for (size_t i = 0; words >> word; ++i) {
            // The count is tested first, so values[i] is not touched beyond its end.
            if (i >= type->count || !ParseNumber(word, &parameter.values[i]))
                return Fail("bad value \"" + word + "\"");
        }
        return Add(std::move(parameter));
    }

    bool RawParameter(std::istringstream& words, EffectParameter parameter)
    {
        constexpr long kMostBytes = 4096;
        long bytes = 0;
        std::string rest;
        if (!Name(words, &parameter.name))
            return false;
        // The last test is true when another word follows the size, so a raw block cannot be given
        // initial values. A size of 64 passes and makes 16 words.
        if (!(words >> bytes) || bytes <= 0 || bytes > kMostBytes || bytes % 4 != 0 || (words >> rest))
            return Fail("a raw value needs a size in bytes, a multiple of 4 up to 4096");
        parameter.raw = true;
        parameter.integer = true;
        parameter.values.assign(static_cast<size_t>(bytes / 4), 0.0f);
        return Add(std::move(parameter));
    }

    bool Texture(std::istringstream& words)
    {
        EffectParameter parameter;
        parameter.type = "texture";
        parameter.integer = true;
        // If the name is missing, the message set by Name is replaced by the one below.
        if (!Name(words, &parameter.name) || !(words >> parameter.stage) || parameter.stage < 0 ||
            parameter.stage > 7)
            return Fail("a texture needs a name and a stage 0..7");
        return Add(std::move(parameter));
    }

    bool Add(EffectParameter parameter)
    {
        // Uniforms and textures share this list, so a texture cannot take the name of a uniform
        // either.
        for (const EffectParameter& other : m_file->parameters) {
            if (other.name == parameter.name)
                return Fail("parameter " + parameter.name + " given twice");
        }
        m_file->parameters.push_back(std::move(parameter));
        return true;
    }

    EffectFile* m_file;
    std::string* m_error;
    int m_number = 0;
    // Points at one of m_target's two sources while shader lines are read, null between
    // statements.
    std::string* m_shader = nullptr;
    EffectPass* m_target = nullptr;  // the pass (or the library) the shader code goes to
    EffectPass m_library;
};

} // namespace

bool ParseEffectFile(std::string_view text, EffectFile* file, std::string* error)
{
    *file = EffectFile{};
    // A game's own effects are compiled for another platform: binary, which
    // no text line of ours holds.
    if (text.find('\0') != std::string_view::npos) {
        *error = "a compiled effect of another platform, not one of this program's effect files";
        return false;
    }
    Parser parser(file, error);
    while (!text.empty()) {
        const size_t end = text.find('\n');
        if (!parser.Line(text.substr(0, end)))
            return false;
        // A last line without a newline needs its own case: npos + 1 wraps to 0, and the same line
        // would be parsed forever.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    }
    return parser.Finish();
}

} // namespace platform::d3dx9
