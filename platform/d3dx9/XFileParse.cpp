/*
 * Turns the bytes of an X file into a tree of typed objects with packed values. OpenBody checks
 * the header, inflates a compressed body and makes the lexer; Parser then takes the tokens in one
 * forward pass, peeking one ahead at most. A template has to be known before an object or member
 * uses it, because its member list decides how the following tokens are read. Reference children
 * stay open until the tree is complete, then ResolveReferences points them at their objects.
 * ReferenceWalkCheck comes last, since it follows those pointers. Each step returns false on
 * failure and leaves the reason in one shared error string.
 */
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>

#include "platform/d3dx9/XFileInflate.h"
#include "platform/d3dx9/XFileLexer.h"
#include "platform/d3dx9/XFileSyntax.h"
#include "platform/win32/Strings.h"

namespace xfile {

namespace {

// Four bytes each: "xof ", a version that is not looked at here, the format, and the float size.
constexpr size_t kHeaderSize = 16;
// Deeper nesting than this is taken for damage (or a template that holds itself).
constexpr int kMaxDepth = 64;

// Recursive descent over the tokens. The members are references, so the lexer, the sets and the
// error string must outlive the parser.
class Parser {
public:
    Parser(Lexer& lexer, const std::vector<const TemplateSet*>& known, TemplateSet& declared, std::string& error)
        : m_lexer(lexer), m_known(known), m_declared(declared), m_error(error)
    {
    }

    bool ParseTopLevel(std::vector<std::unique_ptr<Object>>* objects);

private:
    // Keeps the first reason given. Failures unwind through several callers that may call Fail
    // too, and the innermost message is the most exact.
    bool Fail(const std::string& reason)
    {
        if (m_error.empty())
            m_error = reason;
        return false;
    }
    // Consumes the token even when it does not match, so a failed Expect cannot be followed by
    // another attempt.
    bool Expect(TokenKind kind, const char* what)
    {
        return m_lexer.Next().kind == kind || Fail(std::string("expected ") + what);
    }
    void SkipSeparators()
    {
        while (m_lexer.Peek().kind == TokenKind::Comma || m_lexer.Peek().kind == TokenKind::Semicolon)
            m_lexer.Next();
    }
    // Known sets win over the file's own declarations, so a file that redeclares a standard
    // template is still read with the standard layout.
    const Template* FindTemplate(const std::string& name) const
    {
        for (const TemplateSet* set : m_known) {
            if (const Template* found = set->Find(name))
                return found;
        }
        return m_declared.Find(name);
    }

    bool ParseTemplate();
    bool ParseMember(Template& entry, bool* done);
    bool ParseObject(const std::string& typeName, int depth, std::unique_ptr<Object>* out);
    bool ReadStruct(const Template& type, int depth, std::vector<uint8_t>& data);
    bool ReadValues(const Member& member, uint64_t count, int depth, std::vector<uint8_t>& data,
                    std::map<std::string, uint32_t>& integers);
    bool ReadPrimitive(Primitive primitive, std::vector<uint8_t>& data, uint32_t* integer);

    Lexer& m_lexer;
    const std::vector<const TemplateSet*>& m_known;
    TemplateSet& m_declared;
    std::string& m_error;
};

// Packs without padding: a WORD followed by a DWORD takes 6 bytes. The place may be unaligned for
// T, hence memcpy instead of a typed store.
template <class T>
void Append(std::vector<uint8_t>& data, T value)
{
    const size_t at = data.size();
    data.resize(at + sizeof(T));
    std::memcpy(data.data() + at, &value, sizeof(T));
}

// None means "not a built-in type", upon which ParseMember tries the token as a template name.
Primitive PrimitiveOf(TokenKind kind)
{
    switch (kind) {
    case TokenKind::Word: return Primitive::Word;
    case TokenKind::Dword: return Primitive::Dword;
    case TokenKind::FloatType: return Primitive::Float;
    case TokenKind::DoubleType: return Primitive::Double;
    case TokenKind::Char: return Primitive::Char;
    case TokenKind::Byte: return Primitive::Byte;
    case TokenKind::StringType: return Primitive::String;
    default: return Primitive::None;
    }
}

// Templates and objects may be mixed in any order as long as each template precedes its use. With
// null `objects`, the objects are still read in full, and can still fail, but are dropped.
bool Parser::ParseTopLevel(std::vector<std::unique_ptr<Object>>* objects)
{
    for (;;) {
        Token token = m_lexer.Next();
        switch (token.kind) {
        case TokenKind::End:
            return true;
        case TokenKind::Template:
            if (!ParseTemplate())
                return false;
            break;
        case TokenKind::Name: {
            std::unique_ptr<Object> object;
            if (!ParseObject(token.text, 0, &object))
                return false;
            if (objects != nullptr)
                objects->push_back(std::move(object));
            break;
        }
        case TokenKind::Comma:
        case TokenKind::Semicolon:
            break;
        default:
            return Fail("unexpected token at the top level");
        }
    }
}

bool Parser::ParseTemplate()
{
    Template entry;
    Token name = m_lexer.Next();
    if (name.kind != TokenKind::Name)
        return Fail("template without a name");
    entry.name = name.text;
    if (!Expect(TokenKind::OpenBrace, "'{' after a template name"))
        return false;
    Token guid = m_lexer.Next();
    if (guid.kind != TokenKind::Guid)
        return Fail("template " + entry.name + " without a GUID");
    entry.guid = guid.guid;
    for (bool done = false; !done;) {
        if (!ParseMember(entry, &done))
            return false;
    }
    // Added only after the closing brace, so a member cannot name the template being declared
    // unless that name was known before. Add ignores a name the set already has.
    m_declared.Add(std::move(entry));
    return true;
}

// Reads one entry of a template body: the closing brace, a restriction, or a member. Only the
// brace sets `done`; a restriction adds no member and takes no semicolon.
bool Parser::ParseMember(Template& entry, bool* done)
{
    Token token = m_lexer.Next();
    if (token.kind == TokenKind::CloseBrace) {
        *done = true;
        return true;
    }
    if (token.kind == TokenKind::OpenBracket) {
        // The restriction on children ("[...]" or a list of names): any child is taken.
        for (Token inner = m_lexer.Next(); inner.kind != TokenKind::CloseBracket; inner = m_lexer.Next()) {
            // Without this stop the loop would never end, as a body cut short has no closing
            // bracket to find.
            if (inner.kind == TokenKind::End || inner.kind == TokenKind::Error)
                return Fail("unclosed restriction in template " + entry.name);
        }
        return true;
    }
    Member member;
    const bool array = token.kind == TokenKind::Array;
    if (array)
        token = m_lexer.Next();
    member.primitive = PrimitiveOf(token.kind);
    if (member.primitive == Primitive::None) {
        // The type is looked up now but kept by name; ReadValues looks it up again when it reads
        // an object.
        if (token.kind != TokenKind::Name || FindTemplate(token.text) == nullptr)
            return Fail("unknown member type in template " + entry.name);
        member.typeName = token.text;
    }
    if (m_lexer.Peek().kind == TokenKind::Name)
        member.name = m_lexer.Next().text;
    // One round per dimension, so "[4][3]" gives two entries. Brackets after a member without the
    // array keyword are not read here and fail at the semicolon check.
    while (array && m_lexer.Peek().kind == TokenKind::OpenBracket) {
        m_lexer.Next();
        Token size = m_lexer.Next();
        Member::Dimension dimension;
        if (size.kind == TokenKind::Integer)
            dimension.count = size.integer;
        else if (size.kind == TokenKind::Name)
            dimension.member = size.text;
        else
            return Fail("bad array size in template " + entry.name);
        member.dimensions.push_back(dimension);
        if (!Expect(TokenKind::CloseBracket, "']'"))
            return false;
    }
    if (array && member.dimensions.empty())
        return Fail("array without a size in template " + entry.name);
    entry.members.push_back(std::move(member));
    return Expect(TokenKind::Semicolon, "';' after a member");
}

// Reads what follows the type name: an optional name, the brace, an optional GUID, the member
// values, then children up to the closing brace. Top-level objects have depth 0, so depth 64 is
// the last allowed and 65 levels can be written.
bool Parser::ParseObject(const std::string& typeName, int depth, std::unique_ptr<Object>* out)
{
    if (depth > kMaxDepth)
        return Fail("objects nested too deeply");
    auto object = std::make_unique<Object>();
    // Points into a template set, so the sets must live as long as the objects.
    object->type = FindTemplate(typeName);
    if (object->type == nullptr)
        return Fail("unknown template " + typeName);
    if (m_lexer.Peek().kind == TokenKind::Name)
        object->name = m_lexer.Next().text;
    if (!Expect(TokenKind::OpenBrace, "'{' to open an object"))
        return false;
    if (m_lexer.Peek().kind == TokenKind::Guid)
        m_lexer.Next();
    if (!ReadStruct(*object->type, depth, object->data))
        return false;
    for (;;) {
        // Takes up the separators that end the last value, such as the ";;" after an array, and
        // those between children.
        SkipSeparators();
        Token token = m_lexer.Next();
        if (token.kind == TokenKind::CloseBrace)
            break;
        if (token.kind == TokenKind::OpenBrace) {
            // A reference to an object named elsewhere; resolved after the whole file.
            Token name = m_lexer.Next();
            if (name.kind != TokenKind::Name)
                return Fail("reference without a name");
            if (m_lexer.Peek().kind == TokenKind::Guid)
                m_lexer.Next();
            if (!Expect(TokenKind::CloseBrace, "'}' to close a reference"))
                return false;
            // A null type marks the child as a reference; ResolveReferences tells the two kinds
            // apart by it.
            auto reference = std::make_unique<Object>();
            reference->name = name.text;
            object->children.push_back(std::move(reference));
            continue;
        }
        if (token.kind != TokenKind::Name)
            return Fail("unexpected token in object " + object->name);
        std::unique_ptr<Object> child;
        if (!ParseObject(token.text, depth + 1, &child))
            return false;
        object->children.push_back(std::move(child));
    }
    *out = std::move(object);
    return true;
}

// Appends the values of one template in member order. It goes on counting from the object's depth,
// so an object at depth 60 has four levels left for templates inside templates.
bool Parser::ReadStruct(const Template& type, int depth, std::vector<uint8_t>& data)
{
    if (depth > kMaxDepth)
        return Fail("template " + type.name + " nested too deeply");
    // Made anew for each call, so an array size can only name a member of the same struct. Each
    // MeshFace in a mesh thus has its own nFaceVertexIndices.
    std::map<std::string, uint32_t> integers;
    for (const Member& member : type.members) {
        uint64_t count = 1;
        for (const Member::Dimension& dimension : member.dimensions) {
            uint32_t size = dimension.count;
            if (!dimension.member.empty()) {
                const auto found = integers.find(dimension.member);
                if (found == integers.end())
                    return Fail("array size " + dimension.member + " not read before its array");
                size = found->second;
            }
            // Checked after every dimension, not just at the end: with 10 bytes left, [4][4]
            // passes at 4 and fails at 16. This keeps the product small before the next
            // multiplication, and a false count fails before any values are read.
            count *= size;
            // Every value takes at least one byte of the file.
            if (count > m_lexer.Remaining())
                return Fail("array of " + member.name + " longer than the file");
        }
        if (!ReadValues(member, count, depth, data, integers))
            return false;
    }
    return true;
}

bool Parser::ReadValues(const Member& member, uint64_t count, int depth, std::vector<uint8_t>& data,
                        std::map<std::string, uint32_t>& integers)
{
    const Template* nested = member.primitive == Primitive::None ? FindTemplate(member.typeName) : nullptr;
    // Such elements take no bytes from the file, so the bound that ReadStruct puts on the count
    // would not hold for them.
    if (nested != nullptr && nested->members.empty() && count > 1)
        return Fail("array of empty template " + nested->name);
    for (uint64_t i = 0; i < count; ++i) {
        if (nested != nullptr) {
            SkipSeparators();
            if (!ReadStruct(*nested, depth + 1, data))
                return false;
            continue;
        }
        uint32_t integer = 0;
        if (!ReadPrimitive(member.primitive, data, &integer))
            return Fail("bad value for member " + member.name);
        // Only a single named value can serve as a later array size; array elements are left out.
        if (count == 1 && member.dimensions.empty() && !member.name.empty())
            integers[member.name] = integer;
    }
    return true;
}

// Returns false without a reason of its own; ReadValues adds the member's name. Separators are
// skipped before the value, so commas and semicolons count alike.
bool Parser::ReadPrimitive(Primitive primitive, std::vector<uint8_t>& data, uint32_t* integer)
{
    SkipSeparators();
    Token token = m_lexer.Next();
    if (primitive == Primitive::String) {
        if (token.kind != TokenKind::String)
            return false;
        data.insert(data.end(), token.text.begin(), token.text.end());
        data.push_back(0);
        return true;
    }
    if (primitive == Primitive::Float || primitive == Primitive::Double) {
        if (token.kind != TokenKind::Float && token.kind != TokenKind::Integer)
            return false;
        // An integer with the top bit set is taken as signed where a float is wanted: 0xFFFFFFFF
        // becomes -1.0, not 4294967295.0.
        if (token.kind == TokenKind::Integer && token.integer > 0x7FFFFFFF)
            token.number = static_cast<int32_t>(token.integer);
        if (primitive == Primitive::Float)
            Append(data, static_cast<float>(token.number));
        else
            Append(data, token.number);
        return true;
    }
    if (token.kind != TokenKind::Integer)
        return false;
    *integer = token.integer;
    switch (primitive) {
    case Primitive::Word: Append(data, static_cast<uint16_t>(token.integer)); break;
    case Primitive::Char:
    case Primitive::Byte: Append(data, static_cast<uint8_t>(token.integer)); break;
    default: Append(data, token.integer); break;
    }
    return true;
}

// Reads the header and makes a lexer over the rest; a compressed body is
// inflated into `inflated` first, which must outlive the lexer.
bool OpenBody(const void* data, size_t size, std::vector<uint8_t>& inflated, std::unique_ptr<Lexer>* lexer,
              std::string& error)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    // The size test has to come first, as the reads below reach up to byte 15.
    if (size < kHeaderSize || std::memcmp(bytes, "xof ", 4) != 0) {
        error = "not an X file";
        return false;
    }
    const std::string format(reinterpret_cast<const char*>(bytes + 8), 4);
    const std::string floatSize(reinterpret_cast<const char*>(bytes + 12), 4);
    const bool binary = format == "bin " || format == "bzip";
    const bool compressed = format == "tzip" || format == "bzip";
    if ((!binary && !compressed && format != "txt ") || (floatSize != "0032" && floatSize != "0064")) {
        error = "unknown X file format";
        return false;
    }
    const uint8_t* body = bytes + kHeaderSize;
    size_t bodySize = size - kHeaderSize;
    if (compressed) {
        if (!InflateBody(body, bodySize, &inflated, error))
            return false;
        body = inflated.data();
        bodySize = inflated.size();
    }
    *lexer = std::make_unique<Lexer>(body, bodySize, binary, floatSize == "0064");
    return true;
}

// Works in two passes, because a reference may come before the object it names. Names are matched
// with letter case, across the whole file and at any depth.
bool ResolveReferences(File& file, std::string& error)
{
    std::map<std::string, const Object*> named;
    std::function<void(const Object&)> collect = [&](const Object& object) {
        // References are passed over, or one could resolve to itself. With duplicate names,
        // emplace keeps the first in file order, a parent before its children.
        if (object.type != nullptr && !object.name.empty())
            named.emplace(object.name, &object);
        for (const auto& child : object.children)
            collect(*child);
    };
    for (const auto& object : file.objects)
        collect(*object);
    std::function<bool(Object&)> resolve = [&](Object& object) {
        if (object.type == nullptr) {
            const auto found = named.find(object.name);
            if (found == named.end()) {
                error = "reference to a missing object " + object.name;
                return false;
            }
            object.target = found->second;
            return true;
        }
        for (auto& child : object.children) {
            if (!resolve(*child))
                return false;
        }
        return true;
    };
    for (auto& object : file.objects) {
        if (!resolve(*object))
            return false;
    }
    return true;
}

// Readers walk the objects with references followed. References may not
// lead back into an enclosing object (the walk would never end), nor nest
// deeper than written objects may, nor multiply the objects seen beyond a
// small factor of those written (references to references, each taken
// twice, double the walk at every level).
class ReferenceWalkCheck {
public:
    // The fixed part leaves small files room. Eleven objects, each but the last referencing the
    // next twice, are 31 written with the references: the limit is 1520, the walk from the first
    // sees 2047, and the file is refused.
    explicit ReferenceWalkCheck(size_t written) : m_limit(written * 16 + 1024) {}

    bool Check(const std::vector<std::unique_ptr<Object>>& objects, std::string& error)
    {
        size_t seen = 0;
        for (const auto& object : objects) {
            Shape shape;
            if (!Measure(*object, &shape, error))
                return false;
            seen += shape.count;
            if (seen > m_limit)
                return Refuse("references repeat the objects too often", error);
        }
        return true;
    }

private:
    // Levels and objects seen when walking from one object with references followed, itself
    // included.
    struct Shape {
        int depth = 0;
        size_t count = 0;
    };

    // Measures each object once and reuses the result, so checking heavy repetition does not
    // itself repeat the walk.
    bool Measure(const Object& written, Shape* shape, std::string& error)
    {
        const Object& object = written.Resolved();
        if (const auto known = m_measured.find(&object); known != m_measured.end()) {
            *shape = known->second;
            return true;
        }
        // m_open holds the objects on the path from the root. If A holds B and B holds a reference
        // to A, the second visit finds A still open. Two references side by side are fine, since
        // the first is closed by then.
        if (!m_open.insert(&object).second)
            return Refuse("a reference leads back into an enclosing object", error);
        Shape own{1, 1};
        for (const auto& child : object.children) {
            Shape inner;
            if (!Measure(*child, &inner, error))
                return false;
            own.depth = std::max(own.depth, inner.depth + 1);
            own.count += inner.count;
            // Depth counts from 1 here and from 0 in ParseObject, hence the added 1: both allow 65
            // levels.
            if (own.depth > kMaxDepth + 1)
                return Refuse("references nest objects too deeply", error);
            if (own.count > m_limit)
                return Refuse("references repeat the objects too often", error);
        }
        m_open.erase(&object);
        m_measured.emplace(&object, own);
        *shape = own;
        return true;
    }

    static bool Refuse(const char* why, std::string& error)
    {
        error = why;
        return false;
    }

    size_t m_limit;
    std::set<const Object*> m_open;
    std::map<const Object*, Shape> m_measured;
};

// Counts a reference as one and does not follow it, so this ends even where references form a
// ring.
size_t CountObjects(const std::vector<std::unique_ptr<Object>>& objects)
{
    size_t count = objects.size();
    for (const auto& object : objects)
        count += CountObjects(object->children);
    return count;
}

} // namespace

// Compares as code page 932 text, in which the second byte of a character can have the value of an
// ASCII letter.
bool TemplateSet::NoCaseOrder::operator()(const std::string& a, const std::string& b) const
{
    return CompareCp932NoCase(a.data(), a.size(), b.data(), b.size()) < 0;
}

const Template* TemplateSet::Find(const std::string& name) const
{
    const auto found = m_templates.find(name);
    return found != m_templates.end() ? found->second.get() : nullptr;
}

void TemplateSet::Add(Template entry)
{
    if (Find(entry.name) == nullptr) {
        // Copied first, because `entry` is moved from in the same call that needs the name as key.
        std::string name = entry.name;
        m_templates.emplace(std::move(name), std::make_unique<Template>(std::move(entry)));
    }
}

bool Parse(const void* data, size_t size, const std::vector<const TemplateSet*>& known, File& out,
           std::string& error)
{
    // Declared before the lexer so that it is destroyed after it.
    std::vector<uint8_t> inflated;
    std::unique_ptr<Lexer> lexer;
    if (!OpenBody(data, size, inflated, &lexer, error))
        return false;
    Parser parser(*lexer, known, out.templates, error);
    // The order matters: references need the whole tree, and the check needs their targets. On
    // failure `out` may hold what was read so far.
    return parser.ParseTopLevel(&out.objects) && ResolveReferences(out, error) &&
           ReferenceWalkCheck(CountObjects(out.objects)).Check(out.objects, error);
}

bool ParseTemplates(const void* data, size_t size, TemplateSet& set, std::string& error)
{
    std::vector<uint8_t> inflated;
    std::unique_ptr<Lexer> lexer;
    if (!OpenBody(data, size, inflated, &lexer, error))
        return false;
    // With no known sets, member types are looked up in `set` alone, which includes templates
    // added by earlier calls.
    static const std::vector<const TemplateSet*> kNone;
    Parser parser(*lexer, kNone, set, error);
    return parser.ParseTopLevel(nullptr);
}

} // namespace xfile
