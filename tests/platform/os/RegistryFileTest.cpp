/*
 * Checks registry functions that keep their keys in a text file, from the hive in memory up to the
 * files on disk. The first tests take RegistryHive alone: Parse turns UTF-8 text into a tree of
 * keys, Serialise writes it back, and problems go to a warning sink. The later ones call the Reg
 * functions after RegistryUseFile has chosen a file; that choice is shared by the whole process,
 * so the fixtures undo it in TearDown. Names and string data are CP932 in memory and UTF-8 in the
 * file, hence the conversions in the expected values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/RegistryFile.h"
#include "platform/os/TextEncoding.h"
#include "platform/win32/Registry.h"
#include "tests/support/platform/TempFolder.h"

namespace {

using platform::RegistryHive;
using platform::RegistryValue;

const std::string kKey = "Software\\Maker\\Product\\main";

// Takes ints because 0xff in a braced list of char can be a narrowing error. Each is cut down to
// one byte, so 0xff becomes the byte FF whether char is signed or not.
std::string Bytes(std::initializer_list<int> values)
{
    std::string bytes;
    for (int v : values)
        bytes += static_cast<char>(v);
    return bytes;
}

std::string Cp932(const std::string& utf8) { return platform::Utf8ToCp932(utf8); }

struct Warnings {
    std::vector<std::string> lines;
    // The sink holds a pointer to this object, so a Warnings must stay in place and outlive every
    // call that may use its sink.
    platform::RegistryWarningSink Sink()
    {
        return [this](const std::string& line) { lines.push_back(line); };
    }
};

// With no collector passed, the warnings go to a local one, which stays alive until Parse has
// returned.
RegistryHive ParseQuietly(const std::string& text, Warnings* warnings = nullptr)
{
    Warnings ignored;
    return RegistryHive::Parse(text, (warnings != nullptr ? warnings : &ignored)->Sink());
}

// ---- Text form --------------------------------------------------------------

TEST(RegistryText, EveryKindOfValueAndNameSurvivesTheRoundTrip)
{
    struct Case {
        std::string name;
        RegistryValue value;
    };
    // Strings with NULs inside give their length, since the plain constructor would stop at the
    // first NUL. The odd shapes are the point: a REG_DWORD of eight bytes, text with no terminator
    // or with two, a broken double-byte character and a type number of 0xffffffff must come back
    // byte for byte rather than be tidied up.
    const std::vector<Case> cases = {
        {"Dword", {REG_DWORD, Bytes({0x2c, 0x01, 0x00, 0x80})}},
        {"WideDword", {REG_DWORD, Bytes({1, 2, 3, 4, 5, 6, 7, 8})}},
        {"Binary", {REG_BINARY, Bytes({0x00, 0xff, 0x0a, 0x0d, 0x22, 0x5c})}},
        {"EmptyBinary", {REG_BINARY, ""}},
        {"Text", {REG_SZ, Cp932("確認 \"quoted\" C:\\path ｶﾀｶﾅ") + '\0'}},
        {"EmptyText", {REG_SZ, std::string(1, '\0')}},
        {"Unterminated", {REG_SZ, "abc"}},
        {"TwoTerminators", {REG_SZ, std::string("abc\0\0", 5)}},
        {"Newline", {REG_SZ, std::string("a\nb\0", 4)}},
        {"BadCp932", {REG_SZ, Bytes({0x81, 0x00})}},
        {"Multi", {REG_MULTI_SZ, Cp932("一") + std::string("\0two\0\0", 6)}},
        {"Expand", {REG_EXPAND_SZ, std::string("%TEMP%\0", 7)}},
        {"None", {REG_NONE, ""}},
        {"HighType", {0xffffffff, "x"}},
        {Cp932("音量"), {REG_DWORD, Bytes({1, 0, 0, 0})}},
        {"quote\"and\\slash", {REG_DWORD, Bytes({2, 0, 0, 0})}},
        {Bytes({0x81, 'x', 0xff}), {REG_DWORD, Bytes({3, 0, 0, 0})}},
        {"tab\there", {REG_DWORD, Bytes({4, 0, 0, 0})}},
        {"", {REG_SZ, std::string("default\0", 8)}},
    };
    RegistryHive hive;
    ASSERT_TRUE(hive.CreateKey(kKey));
    ASSERT_TRUE(hive.CreateKey("SOFTWARE\\MAKER\\Empty")); // parents keep their first spelling
    for (const Case& c : cases)
        ASSERT_TRUE(hive.SetValue(kKey, c.name, c.value)) << c.name;

    Warnings warnings;
    std::string text = hive.Serialise();
    RegistryHive loaded = RegistryHive::Parse(text, warnings.Sink());
    // front() would be undefined on an empty list, but googletest evaluates the streamed message
    // only when the check fails, and then there is at least one line.
    EXPECT_TRUE(warnings.lines.empty()) << warnings.lines.front();
    EXPECT_TRUE(loaded == hive) << text;
    EXPECT_TRUE(loaded.HasKey("Software\\Maker\\Empty"));
    for (const Case& c : cases) {
        // Comparing the hives tells only that something differs; looking up each value names the
        // case. The ASSERT stops the test before a null pointer is read.
        const RegistryValue* value = loaded.FindValue(kKey, c.name);
        ASSERT_NE(value, nullptr) << c.name;
        EXPECT_EQ(value->type, c.value.type) << c.name;
        EXPECT_EQ(value->data, c.value.data) << c.name;
    }
    // Writing the loaded hive gives the same text again, so repeated loading and saving does not
    // make a file drift.
    EXPECT_EQ(loaded.Serialise(), text);
}

// Siblings are sorted, so custom comes before main although it was created later. Keys are ordered
// level by level and not as whole path strings: '-' sorts before the backslash, so a plain string
// sort would put Product-2 ahead of the keys below Product. Values are sorted by name as well,
// Name before Volume.
TEST(RegistryText, ReadsLikeAnExportInTreeOrder)
{
    RegistryHive hive;
    ASSERT_TRUE(hive.CreateKey("Software\\Maker\\Product\\main"));
    ASSERT_TRUE(hive.CreateKey("Software\\Maker\\Product\\custom"));
    ASSERT_TRUE(hive.CreateKey("Software\\Maker\\Product-2"));
    ASSERT_TRUE(hive.SetValue("Software\\Maker\\Product\\main", "Volume", {REG_DWORD, Bytes({0x2c, 0x01, 0, 0})}));
    ASSERT_TRUE(hive.SetValue("Software\\Maker\\Product\\main", "Name", {REG_SZ, Cp932("確認") + '\0'}));
    ASSERT_TRUE(hive.SetValue("Software\\Maker\\Product\\custom", "Keys", {REG_BINARY, Bytes({0xc8, 0, 0xff})}));
    // Two bytes do not fill a REG_DWORD, so the dword: form cannot hold them and the value is
    // written as hex(4), 4 being the type number. The full one above, 2c 01 00 00, is
    // little-endian for 0x0000012c, or 300.
    ASSERT_TRUE(hive.SetValue("Software\\Maker\\Product\\custom", "Odd", {REG_DWORD, Bytes({1, 2})}));
    ASSERT_TRUE(hive.SetValue("Software\\Maker\\Product\\custom", Bytes({0xff}), {REG_MULTI_SZ, Bytes({0, 0})}));

    std::string text = hive.Serialise();
    // Drops the opening line, of which only the leading ';' is checked. Keys with children but no
    // values, such as Software, get no header of their own, since the paths below them imply them.
    // The empty leaf Product-2 needs one, or it would be lost on loading.
    EXPECT_EQ(text.substr(text.find('\n') + 1),
              "\n"
              "[HKEY_CURRENT_USER\\Software\\Maker\\Product\\custom]\n"
              "\"Keys\"=hex:c8,00,ff\n"
              "\"Odd\"=hex(4):01,02\n"
              "\"\\xff\"=hex(7):00,00\n"
              "\n"
              "[HKEY_CURRENT_USER\\Software\\Maker\\Product\\main]\n"
              "\"Name\"=\"確認\"\n"
              "\"Volume\"=dword:0000012c\n"
              "\n"
              "[HKEY_CURRENT_USER\\Software\\Maker\\Product-2]\n");
    EXPECT_EQ(text.front(), ';');
}

TEST(RegistryText, LineEndingsAndByteOrderMarkDoNotMatter)
{
    const std::string lines[] = {"[HKEY_CURRENT_USER\\A]", "\"x\"=dword:00000001", "\"y\"=\"テキスト\""};
    // Puts the line end between the lines, and after the last one only when trailing is set, so a
    // file without a final newline is covered too.
    auto join = [&](const std::string& prefix, const std::string& end, bool trailing) {
        std::string text = prefix;
        for (size_t i = 0; i < std::size(lines); ++i)
            text += lines[i] + (i + 1 < std::size(lines) || trailing ? end : "");
        return text;
    };
    RegistryHive reference = ParseQuietly(join("", "\n", true));
    // The other texts are compared with this hive, so it must be shown to hold real values first;
    // two empty hives would be equal as well.
    ASSERT_NE(reference.FindValue("A", "y"), nullptr);
    EXPECT_EQ(reference.FindValue("A", "y")->data, Cp932("テキスト") + '\0');
    for (const std::string& text : {join("", "\r\n", true), join("", "\n", false), join("", "\r\n", false),
                                    join("\xEF\xBB\xBF", "\n", true), join("\xEF\xBB\xBF", "\r\n", false)}) {
        Warnings warnings;
        EXPECT_TRUE(RegistryHive::Parse(text, warnings.Sink()) == reference) << text;
        EXPECT_TRUE(warnings.lines.empty());
    }
}

TEST(RegistryText, DamagedLinesAreSkippedAndTheRestLoads)
{
    // Samples of broken syntax: nine digits do not fit a dword, hex:1 is half a byte, hex:01, ends
    // on a comma, and in names \q is no known escape and \x4 is cut short. The @ form is refused
    // as well.
    const char* damaged[] = {
        "\"a\"=dword:xyz",
        "\"a\"=dword:123456789",
        "\"a\"=dword:",
        "\"a\"=hex:1",
        "\"a\"=hex:01,",
        "\"a\"=hex:01 02",
        "\"a\"=hex(zz):01",
        "\"a\"=hex(1:01",
        "\"a\"=\"open",
        "\"a\"=\"x\" trailing",
        "\"a\"=qword:1",
        "\"a\\q\"=dword:00000001",
        "\"a\\x4\"=dword:00000001",
        "\"open=dword:00000001",
        "\"a\" dword:00000001",
        "garbage",
        "@=\"default\"",
    };
    for (const char* line : damaged) {
        Warnings warnings;
        RegistryHive hive = ParseQuietly(std::string("[HKEY_CURRENT_USER\\K]\n\"before\"=dword:00000001\n") + line +
                                             "\n\"after\"=dword:00000002\n",
                                         &warnings);
        // One warning for the damaged line, with the values before and after it loaded, shows that
        // parsing takes up again at the next line.
        EXPECT_EQ(warnings.lines.size(), 1u) << line;
        EXPECT_NE(hive.FindValue("K", "before"), nullptr) << line;
        EXPECT_NE(hive.FindValue("K", "after"), nullptr) << line;
        EXPECT_EQ(hive.FindValue("K", "a"), nullptr) << line;
    }

    // A stray NUL spoils its own line only, not the whole file.
    for (const std::string& line : {std::string("\"a\"=\"x\0y\"", 9), std::string("\"a\0\"=dword:00000001", 19),
                                   std::string(1, '\0')}) {
        Warnings warnings;
        RegistryHive hive = ParseQuietly("[HKEY_CURRENT_USER\\K]\n\"before\"=dword:00000001\n" + line +
                                             "\n\"after\"=dword:00000002\n",
                                         &warnings);
        ASSERT_EQ(warnings.lines.size(), 1u) << line.size();
        EXPECT_NE(warnings.lines[0].find("line 3: NUL byte, skipped"), std::string::npos) << warnings.lines[0];
        EXPECT_NE(hive.FindValue("K", "before"), nullptr) << line.size();
        EXPECT_NE(hive.FindValue("K", "after"), nullptr) << line.size();
        EXPECT_EQ(hive.FindValue("K", "a"), nullptr) << line.size();
    }

    // A file of nothing but damage is summed up instead of reported line by line.
    Warnings warnings;
    std::string junk;
    for (int i = 0; i < 1000; ++i)
        junk += "junk\n";
    ParseQuietly(junk, &warnings);
    // Twenty lines are reported singly and the last message counts the rest: 1000 - 20 = 980.
    ASSERT_EQ(warnings.lines.size(), 21u);
    EXPECT_NE(warnings.lines.back().find("980 more"), std::string::npos) << warnings.lines.back();
}

TEST(RegistryText, BadHeadersDropTheirValuesOnly)
{
    // The value after a bad header is dropped without a warning of its own, and it must not end up
    // in K, not even when the header only lacks its closing bracket. The next good header puts
    // parsing right again.
    for (const char* header : {"[HKEY_LOCAL_MACHINE\\K]", "[HKEY_CURRENT_USERX]", "[HKEY_CURRENT_USER\\a\\\\b]",
                               "[HKEY_CURRENT_USER\\a\\]", "[HKEY_CURRENT_USER\\K"}) {
        Warnings warnings;
        RegistryHive hive = ParseQuietly(std::string("\"orphan\"=dword:00000001\n") + header +
                                             "\n\"lost\"=dword:00000001\n[HKEY_CURRENT_USER\\K]\n\"kept\"=dword:00000001\n",
                                         &warnings);
        EXPECT_EQ(warnings.lines.size(), 2u) << header; // the orphan and the header
        EXPECT_EQ(hive.FindValue("K", "lost"), nullptr) << header;
        EXPECT_NE(hive.FindValue("K", "kept"), nullptr) << header;
    }
}

TEST(RegistryText, OversizedInputIsRefusedWithoutHarm)
{
    const std::string header = "[HKEY_CURRENT_USER\\K]\n";
    // Starts with one byte and adds one more for each step up to the limit, so the value ends
    // exactly one byte too long. With a limit of 4 it would have 5 bytes.
    std::string hugeValue = "\"big\"=hex:00";
    for (size_t i = 1; i <= platform::kMaxRegistryValueBytes; ++i)
        hugeValue += ",00";
    // The letters fill the line limit by themselves; the name, the equals sign and the quotes add
    // nine more characters.
    std::string longLine = "\"long\"=\"" + std::string(platform::kMaxRegistryLineBytes, 'a') + "\"";

    Warnings warnings;
    RegistryHive hive = ParseQuietly(header + hugeValue + "\n" + longLine + "\n\"ok\"=dword:00000001\n", &warnings);
    EXPECT_EQ(warnings.lines.size(), 2u);
    EXPECT_EQ(hive.FindValue("K", "big"), nullptr);
    EXPECT_EQ(hive.FindValue("K", "long"), nullptr);
    EXPECT_NE(hive.FindValue("K", "ok"), nullptr);

    Warnings fileWarnings;
    // The semicolons alone reach the file limit and the header takes the text past it. The text is
    // refused as a whole with a single warning, so the result equals an empty hive although its
    // first line is good.
    std::string hugeFile = header + std::string(platform::kMaxRegistryFileBytes, ';');
    EXPECT_TRUE(ParseQuietly(hugeFile, &fileWarnings) == RegistryHive());
    EXPECT_EQ(fileWarnings.lines.size(), 1u);
}

// ---- The hive ---------------------------------------------------------------

TEST(RegistryHiveModel, NamesIgnoreAsciiCaseButNotDoubleByteCharacters)
{
    RegistryHive hive;
    ASSERT_TRUE(hive.CreateKey("Software\\Maker"));
    EXPECT_TRUE(hive.HasKey("SOFTWARE\\maker"));
    // Creating a nested key also creates its parents, and lookups find both whatever their ASCII
    // case.
    EXPECT_TRUE(hive.HasKey("software"));
    ASSERT_TRUE(hive.SetValue("software\\MAKER", "Volume", {REG_DWORD, Bytes({1, 0, 0, 0})}));
    ASSERT_NE(hive.FindValue("Software\\Maker", "VOLUME"), nullptr);

    // "ア" is 83 41 and "ャ" is 83 61: their second bytes look like 'A' and 'a'.
    ASSERT_TRUE(hive.SetValue("Software", Cp932("ア"), {REG_DWORD, Bytes({1, 0, 0, 0})}));
    ASSERT_TRUE(hive.SetValue("Software", Cp932("ャ"), {REG_DWORD, Bytes({2, 0, 0, 0})}));
    EXPECT_EQ(hive.FindValue("Software", Cp932("ア"))->data[0], 1);
    EXPECT_EQ(hive.FindValue("Software", Cp932("ャ"))->data[0], 2);

    // The name keeps the spelling it was first written with.
    ASSERT_TRUE(hive.SetValue("Software\\Maker", "VOLUME", {REG_DWORD, Bytes({5, 0, 0, 0})}));
    EXPECT_NE(hive.Serialise().find("\"Volume\"=dword:00000005"), std::string::npos);
}

TEST(RegistryHiveModel, KeyPathsSplitOnlyAtRealSeparators)
{
    // "ソ" is 83 5C: its second byte is a backslash.
    RegistryHive hive;
    const std::string key = "Software\\" + Cp932("ソフト");
    ASSERT_TRUE(hive.CreateKey(key));
    EXPECT_TRUE(hive.HasKey(key));
    // Cutting the path at that second byte would have left a key named by the lone lead byte 83.
    // Parsing the written header back must not cut there either.
    EXPECT_FALSE(hive.HasKey("Software\\\x83"));
    EXPECT_TRUE(ParseQuietly(hive.Serialise()) == hive);
}

TEST(RegistryHiveModel, RefusesKeysAndValuesBeyondItsLimits)
{
    RegistryHive hive;
    std::string deep = "k";
    // Counts from 1 because the first k is already one level. The path then has exactly the
    // greatest depth allowed, and one more \k goes over it.
    for (size_t i = 1; i < platform::kMaxRegistryKeyDepth; ++i)
        deep += "\\k";
    EXPECT_TRUE(hive.CreateKey(deep));
    // Refused are empty parts at the start, in the middle or at the end, a tab, a name one byte
    // too long, a lead byte without its second byte, and a path one level too deep.
    for (const std::string& bad : {std::string("a\\\\b"), std::string("\\a"), std::string("a\\"),
                                   std::string("a\tb"), std::string(platform::kMaxRegistryKeyNameBytes + 1, 'k'),
                                   std::string("\x81"), deep + "\\k"})
        EXPECT_FALSE(hive.CreateKey(bad)) << bad;

    // Setting a value does not create its key. The top of the hive, addressed by an empty path,
    // can hold values without any CreateKey.
    EXPECT_FALSE(hive.SetValue("missing", "v", {REG_DWORD, Bytes({1, 0, 0, 0})}));
    EXPECT_FALSE(hive.SetValue("", std::string(platform::kMaxRegistryValueNameBytes + 1, 'n'), {}));
    EXPECT_FALSE(hive.SetValue("", "v", {REG_BINARY, std::string(platform::kMaxRegistryValueBytes + 1, '\0')}));
    EXPECT_TRUE(hive.SetValue("", "v", {REG_BINARY, std::string(platform::kMaxRegistryValueBytes, '\0')}));
    // What the hive accepts at its limits the parser must accept too, otherwise a saved file could
    // not be loaded again.
    EXPECT_TRUE(ParseQuietly(hive.Serialise()) == hive);
}

// ---- The registry functions -------------------------------------------------

class RegistryFunctions : public ::testing::Test {
protected:
    // googletest builds a new fixture for each test, so each has its own m_folder. Nothing has
    // been written to registry.txt yet, and choosing it must still succeed.
    void SetUp() override { ASSERT_TRUE(RegistryUseFile(m_folder.File("registry.txt"))); }
    // Runs before m_folder is destroyed, so the functions have turned away from the file by then
    // and its keys do not carry over into the next test.
    void TearDown() override { RegistryUseFile(""); }

    // Uses EXPECT because a fatal ASSERT works only in functions that return void, so after a
    // failure the test goes on with whatever handle it got. The caller closes the handle.
    HKEY Create(const char* path, REGSAM access = KEY_ALL_ACCESS)
    {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        return key;
    }

    TempFolder m_folder;
};

TEST_F(RegistryFunctions, QueryFollowsTheSizeProtocol)
{
    HKEY key = Create("Software\\Maker");
    const BYTE twelve[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    ASSERT_EQ(RegSetValueExA(key, "v", 0, REG_BINARY, twelve, sizeof twelve), ERROR_SUCCESS);

    DWORD type = 0, size = 0;
    // With no buffer the call only reports type and size, which is how a caller learns how much
    // room to make.
    EXPECT_EQ(RegQueryValueExA(key, "v", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(size, 12u);

    BYTE buffer[16];
    // The filler shows whether a call wrote where it must not: byte 0 after a failed call, byte 12
    // after a copy of twelve bytes.
    std::fill(std::begin(buffer), std::end(buffer), 0xAA);
    // One byte short. The call fails and sets size to the 12 bytes needed, so size must be set
    // again to the room available before the next try.
    size = 11;
    EXPECT_EQ(RegQueryValueExA(key, "v", nullptr, nullptr, buffer, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 12u);
    EXPECT_EQ(buffer[0], 0xAA);

    size = sizeof buffer;
    EXPECT_EQ(RegQueryValueExA(key, "V", nullptr, nullptr, buffer, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 12u);
    EXPECT_EQ(std::memcmp(buffer, twelve, 12), 0);
    EXPECT_EQ(buffer[12], 0xAA);

    EXPECT_EQ(RegQueryValueExA(key, "absent", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegQueryValueExA(key, "v", nullptr, nullptr, buffer, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(RegistryFunctions, KeysOpenCreateAndClose)
{
    // Anything but null, so that the check below shows the failed open cleared it.
    HKEY key = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Nobody", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);

    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Nobody", 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                              &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    HKEY child = nullptr;
    // The path is relative to the open handle, which makes this Software\Nobody\Child. It is
    // opened below by its full path in another case.
    ASSERT_EQ(RegCreateKeyExA(key, "Child", 0, nullptr, 0, KEY_WRITE, nullptr, &child, &disposition), ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    EXPECT_EQ(RegCloseKey(child), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // A handle is spent once closed, so a second close reports it as invalid.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);

    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\nobody\\child", 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // The call returns ERROR_SUCCESS whether it creates or opens, so only disposition tells the
    // two apart.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Nobody", 0, nullptr, 0, KEY_READ, nullptr, &key,
                              &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Bad\\\\Name", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_INVALID_PARAMETER);
    // A number that was never given out as a handle must be refused, not followed as a pointer.
    EXPECT_EQ(RegSetValueExA(reinterpret_cast<HKEY>(0x1234567), "v", 0, REG_NONE, nullptr, 0), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryFunctions, AccessRightsAreEnforced)
{
    // Rights belong to the handle and not to the key: both handles name the same key, and what one
    // writes the other can read. KEY_WRITE does not include reading, so the writer cannot even ask
    // for the size of its own value.
    HKEY writer = Create("Software\\Maker", KEY_WRITE);
    HKEY reader = Create("Software\\Maker", KEY_READ);
    const DWORD one = 1;
    EXPECT_EQ(RegSetValueExA(reader, "v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegSetValueExA(writer, "v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_SUCCESS);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExA(writer, "v", nullptr, nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegQueryValueExA(reader, "v", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    // The refused delete leaves the value in place, so the writer's first delete still finds it
    // and only its second one fails.
    EXPECT_EQ(RegDeleteValueA(reader, "v"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteValueA(writer, "v"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueA(writer, "v"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(writer);
    RegCloseKey(reader);
}

TEST_F(RegistryFunctions, EveryChangeIsOnDiskBeforeItReturns)
{
    HKEY key = Create("Software\\Maker\\main");
    const DWORD volume = 300;
    ASSERT_EQ(RegSetValueExA(key, "Volume", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&volume), 4), ERROR_SUCCESS);
    // The file is read while the key is still open, so saving does not wait for RegCloseKey. The
    // 300 stored above appears as 0x12c.
    EXPECT_NE(m_folder.Read("registry.txt").find("[HKEY_CURRENT_USER\\Software\\Maker\\main]\n"
                                                 "\"Volume\"=dword:0000012c\n"),
              std::string::npos);
    RegCloseKey(key);

    // Choosing the same file again loads it afresh, so the value read next comes from disk and not
    // from memory.
    ASSERT_TRUE(RegistryUseFile(m_folder.File("registry.txt")));
    DWORD read = 0, size = 4;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Maker\\main", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExA(key, "Volume", nullptr, nullptr, reinterpret_cast<BYTE*>(&read), &size), ERROR_SUCCESS);
    EXPECT_EQ(read, 300u);
    ASSERT_EQ(RegDeleteValueA(key, "Volume"), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(m_folder.Read("registry.txt").find("Volume"), std::string::npos);
}

TEST_F(RegistryFunctions, AFailedSaveChangesNothing)
{
    m_folder.Write("sub/registry.txt", "[HKEY_CURRENT_USER\\K]\n\"v\"=dword:00000001\n");
    ASSERT_TRUE(RegistryUseFile(m_folder.File("sub/registry.txt")));
    // The folder becomes a plain file, so no file can be written below it.
    std::filesystem::remove_all(m_folder.File("sub"));
    m_folder.Write("sub", "blocker");

    // K was loaded from the file, so this only opens it and needs no save. A new key does need
    // one, which is why New fails below.
    HKEY key = Create("K");
    const DWORD two = 2;
    EXPECT_EQ(RegSetValueExA(key, "v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&two), 4),
              ERROR_REGISTRY_IO_FAILED);
    EXPECT_EQ(RegDeleteValueA(key, "v"), ERROR_REGISTRY_IO_FAILED);
    // Still 1 after a refused write of 2 and a refused delete: a change that cannot be saved must
    // not stay in memory, or the program and its file would disagree.
    DWORD value = 0, size = 4;
    EXPECT_EQ(RegQueryValueExA(key, "v", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
    EXPECT_EQ(value, 1u);
    HKEY child = nullptr;
    EXPECT_EQ(RegCreateKeyExA(key, "New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child, nullptr),
              ERROR_REGISTRY_IO_FAILED);
    // A key that could not be saved must not be left behind in memory either.
    EXPECT_EQ(RegOpenKeyExA(key, "New", 0, KEY_READ, &child), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

TEST_F(RegistryFunctions, AnUnreadableFileIsNeverOverwritten)
{
    // A folder sits at the file's path, so something is there that cannot be read. RegistryUseFile
    // reports failure with one warning, yet later calls still work in memory and leave the folder
    // alone.
    std::filesystem::create_directories(m_folder.File("folder.txt"));
    Warnings warnings;
    EXPECT_FALSE(RegistryUseFile(m_folder.File("folder.txt"), warnings.Sink()));
    EXPECT_EQ(warnings.lines.size(), 1u);
    HKEY key = Create("K");
    EXPECT_EQ(RegSetValueExA(key, "v", 0, REG_NONE, nullptr, 0), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_TRUE(std::filesystem::is_directory(m_folder.File("folder.txt")));
}

TEST_F(RegistryFunctions, AHiveTooLargeToLoadAgainIsNotSaved)
{
    HKEY key = Create("K");
    const std::string big(platform::kMaxRegistryValueBytes, '\x5a');
    LONG status = ERROR_SUCCESS;
    int stored = 0;
    // Each value is as large as a value may be, and in hex a byte takes about three characters, so
    // a few of them pass the file limit. The loop stops at the first refusal, with stored both the
    // number accepted and the name of the refused value: if 0, 1 and 2 fit, stored is 3.
    for (; stored < 8; ++stored) {
        status = RegSetValueExA(key, std::to_string(stored).c_str(), 0, REG_BINARY,
                                reinterpret_cast<const BYTE*>(big.data()), static_cast<DWORD>(big.size()));
        if (status != ERROR_SUCCESS)
            break;
    }
    // If all eight fitted, status would still be ERROR_SUCCESS and this would fail, so a change to
    // the file or value limit may call for a longer loop.
    EXPECT_EQ(status, ERROR_OUTOFMEMORY);
    EXPECT_GT(stored, 0);
    RegCloseKey(key);

    Warnings warnings;
    // Loading without a warning shows that the refused write left the last accepted file whole and
    // within the limit.
    ASSERT_TRUE(RegistryUseFile(m_folder.File("registry.txt"), warnings.Sink()));
    EXPECT_TRUE(warnings.lines.empty());
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "K", 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExA(key, std::to_string(stored - 1).c_str(), nullptr, nullptr, nullptr, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExA(key, std::to_string(stored).c_str(), nullptr, nullptr, nullptr, &size),
              ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

TEST_F(RegistryFunctions, KeysOpenAcrossAReloadReportThemselvesDeleted)
{
    HKEY key = Create("K");
    // Choosing another file drops the hive the handle belongs to. The handle itself stays known,
    // so it reports a deleted key rather than an invalid handle, and it can still be closed.
    ASSERT_TRUE(RegistryUseFile(""));
    EXPECT_EQ(RegSetValueExA(key, "v", 0, REG_NONE, nullptr, 0), ERROR_KEY_DELETED);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

// ---- Files saved by other programs, and damaged files ------------------------

// Settings as an editor might save them: CRLF, a comment outside CP932.
const std::string kEditedSettings = "; 設定 🎮\r\n"
                                    "[HKEY_CURRENT_USER\\Software\\Maker\\main]\r\n"
                                    "\"Volume\"=dword:0000012c\r\n"
                                    "\"音量\"=\"大きい\"\r\n";

// UTF-8 text as UTF-16 behind its byte-order mark.
std::string Utf16(const std::string& utf8, bool bigEndian)
{
    // The text opens with the byte-order mark, FE FF for big-endian and FF FE for little-endian.
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    // Adds one 16-bit unit as two bytes in the chosen order.
    auto unit = [&](char32_t u) {
        const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    };
    for (char32_t c : platform::Utf8ToCodePoints(utf8)) {
        if (c < 0x10000) {
            unit(c);
        } else {
            // Characters above 0xFFFF need a surrogate pair. For U+1F3AE, the one in the settings
            // comment, the offset is 0xF3AE: its top ten bits, 0x3C, give D83C and its low ten,
            // 0x3AE, give DFAE.
            unit(0xD800 + ((c - 0x10000) >> 10));
            unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return out;
}

class RegistryFileOnDisk : public ::testing::Test {
protected:
    // There is no SetUp: each test loads its own files, and Read and SaveAChange work on whichever
    // was loaded last.
    void TearDown() override { RegistryUseFile(""); }

    // Writes the bytes as the registry file and loads it; gives the warnings.
    static std::vector<std::string> Load(const TempFolder& folder, const std::string& bytes)
    {
        folder.Write("registry.txt", bytes);
        Warnings warnings;
        // Damaged contents still count as loaded, so this holds for the damaged files below too;
        // the damage shows only in the warnings.
        EXPECT_TRUE(RegistryUseFile(folder.File("registry.txt"), warnings.Sink()));
        return warnings.lines;
    }

    // Looks in the one key these tests use and gives nothing when the key or the value is missing.
    // The name is CP932, so Japanese names go through Cp932 first.
    static std::optional<RegistryValue> Read(const std::string& name)
    {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Maker\\main", 0, KEY_READ, &key) != ERROR_SUCCESS)
            return std::nullopt;
        RegistryValue value;
        // Enough for the short test values. A longer one would end in ERROR_MORE_DATA and look
        // like a missing value.
        BYTE data[64];
        DWORD size = sizeof data;
        LONG status = RegQueryValueExA(key, name.c_str(), nullptr, &value.type, data, &size);
        RegCloseKey(key);
        if (status != ERROR_SUCCESS)
            return std::nullopt;
        // size is now the stored length, terminator included, so an expected string must hold its
        // terminator as well.
        value.data.assign(reinterpret_cast<const char*>(data), size);
        return value;
    }

    // The first change after loading: the moment the file is replaced.
    static void SaveAChange()
    {
        HKEY key = nullptr;
        // When the loaded file had no usable line the key is missing, so creating it is already a
        // change that gets saved, before the value is set.
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Maker\\main", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        const DWORD one = 1;
        EXPECT_EQ(RegSetValueExA(key, "Saved", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_SUCCESS);
        RegCloseKey(key);
    }

    // Names of the copies kept of damaged files, sorted.
    static std::vector<std::string> BadCopies(const TempFolder& folder)
    {
        std::vector<std::string> names;
        // The extension is the part from the last dot on, so plain and dated copies are both
        // found. The iterator gives entries in no fixed order, hence the sort.
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            if (entry.path().extension() == ".bad")
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Looks for a piece of a message, which leaves its other wording free to change.
    static bool Mentions(const std::vector<std::string>& warnings, const std::string& part)
    {
        return std::any_of(warnings.begin(), warnings.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }
};

// 300 in little-endian bytes, written as dword:0000012c in the settings text.
const RegistryValue kVolume{REG_DWORD, Bytes({0x2c, 0x01, 0, 0})};
const RegistryValue kLoudness{REG_SZ, Cp932("大きい") + '\0'};
// Must match what SaveAChange writes, a 1 in four little-endian bytes.
const RegistryValue kSaved{REG_DWORD, Bytes({1, 0, 0, 0})};

TEST_F(RegistryFileOnDisk, ByteOrderMarksAndUtf16ReadAsTheSameText)
{
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"UTF-8", kEditedSettings},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + kEditedSettings},
        {"UTF-16 LE", Utf16(kEditedSettings, false)},
        {"UTF-16 BE", Utf16(kEditedSettings, true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so a copy kept in one cannot be counted in the next.
        TempFolder folder;
        // The character that CP932 cannot hold is in a comment line, so it costs no warning.
        EXPECT_EQ(Load(folder, c.bytes), std::vector<std::string>());
        EXPECT_EQ(Read("Volume"), kVolume);
        EXPECT_EQ(Read(Cp932("音量")), kLoudness);

        SaveAChange();
        // Nothing was lost in loading, so the file is replaced without keeping a copy of the old
        // one.
        EXPECT_EQ(BadCopies(folder), std::vector<std::string>());
        EXPECT_NE(folder.Read("registry.txt").find("\n\"音量\"=\"大きい\"\n"), std::string::npos); // saved as UTF-8
        // The saved text is read before Load writes it back, so this loads the functions' own
        // output, and Saved then comes from disk.
        EXPECT_EQ(Load(folder, folder.Read("registry.txt")), std::vector<std::string>());
        EXPECT_EQ(Read("Saved"), kSaved);
    }
}

TEST_F(RegistryFileOnDisk, AnUnreadableFileIsKeptBesideTheNewOneAndDefaultsAreUsed)
{
    std::string binary;
    // 37 is odd, so i * 37 runs through all 256 byte values twice in 512 steps, NUL and the other
    // control bytes included.
    for (int i = 0; i < 512; ++i)
        binary += static_cast<char>(i * 37);
    // Each case pairs the bytes with a part of the expected warning. Dropping two bytes removes
    // the byte-order mark, D800 followed by 0041 is a high surrogate without its partner, and the
    // added x leaves half a unit. The last is readable text in which no line fits the format.
    const struct {
        const char* name;
        std::string bytes;
        const char* warning;
    } cases[] = {
        {"binary", binary, "not a text file"},
        {"UTF-16 without its mark", Utf16(kEditedSettings, false).substr(2), "not a text file"},
        {"lone surrogate", "\xFF\xFE" + Bytes({0x00, 0xD8, 0x41, 0x00}), "damaged UTF-16"},
        {"odd byte count", Utf16(kEditedSettings, true) + 'x', "damaged UTF-16"},
        {"no usable line", "Volume = 300\nmusic: on\n", "line 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        std::vector<std::string> warnings = Load(folder, c.bytes);
        EXPECT_TRUE(Mentions(warnings, c.warning));
        // The name of the copy is announced at load time, before the change that replaces the
        // file.
        EXPECT_TRUE(Mentions(warnings, "registry.txt.bad"));
        EXPECT_EQ(Read("Volume"), std::nullopt);
        EXPECT_EQ(folder.Read("registry.txt"), c.bytes); // untouched until something is saved

        SaveAChange();
        EXPECT_EQ(BadCopies(folder), std::vector<std::string>{"registry.txt.bad"});
        // The copy holds the old bytes exactly, so what the loader could not read is still there
        // to be repaired by hand.
        EXPECT_EQ(folder.Read("registry.txt.bad"), c.bytes);
        EXPECT_EQ(Load(folder, folder.Read("registry.txt")), std::vector<std::string>());
        EXPECT_EQ(Read("Saved"), kSaved);
    }
}

TEST_F(RegistryFileOnDisk, APartlyDamagedFileKeepsItsGoodLinesAndNamesTheOthers)
{
    const std::string bytes = "[HKEY_CURRENT_USER\\Software\\Maker\\main]\n"
                              "\"Volume\"=dword:0000012c\n"
                              "\"Speed\"=dword:fast\n"
                              "Music on\n"
                              "\"音量\"=\"大きい\"\n";
    TempFolder folder;
    std::vector<std::string> warnings = Load(folder, bytes);
    EXPECT_TRUE(Mentions(warnings, "line 3: bad value"));
    EXPECT_TRUE(Mentions(warnings, "line 4: damaged line"));
    EXPECT_EQ(Read("Volume"), kVolume);
    EXPECT_EQ(Read(Cp932("音量")), kLoudness);

    SaveAChange();
    EXPECT_EQ(folder.Read("registry.txt.bad"), bytes);
    EXPECT_EQ(Load(folder, folder.Read("registry.txt")), std::vector<std::string>());
    EXPECT_EQ(Read("Volume"), kVolume);
    EXPECT_EQ(Read("Saved"), kSaved);
}

TEST_F(RegistryFileOnDisk, AnOlderCopyIsNeverReplacedAndEachLoadIsCopiedOnce)
{
    TempFolder folder;
    // Takes the plain name in advance, so the new copy has to choose another one.
    folder.Write("registry.txt.bad", "older");
    Load(folder, "garbage");
    SaveAChange();
    // By now the file is one the functions wrote themselves, so this save must not add a copy: the
    // older one and a single new one make two.
    SaveAChange();

    std::vector<std::string> copies = BadCopies(folder);
    ASSERT_EQ(copies.size(), 2u);
    // Digits sort before letters, so the dated name comes first and the plain one second.
    EXPECT_EQ(copies[1], "registry.txt.bad");
    EXPECT_EQ(folder.Read("registry.txt.bad"), "older");
    std::string shape = copies[0];
    // Turning every digit into D checks the form of the date without depending on the clock.
    std::replace_if(shape.begin(), shape.end(), [](char c) { return c >= '0' && c <= '9'; }, 'D');
    EXPECT_EQ(shape, "registry.txt.DDDDDDDD-DDDDDD.bad"); // dated to the second
    EXPECT_EQ(folder.Read(copies[0]), "garbage");
}

} // namespace
