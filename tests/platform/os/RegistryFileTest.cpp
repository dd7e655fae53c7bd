#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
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
    platform::RegistryWarningSink Sink()
    {
        return [this](const std::string& line) { lines.push_back(line); };
    }
};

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
    EXPECT_TRUE(warnings.lines.empty()) << warnings.lines.front();
    EXPECT_TRUE(loaded == hive) << text;
    EXPECT_TRUE(loaded.HasKey("Software\\Maker\\Empty"));
    for (const Case& c : cases) {
        const RegistryValue* value = loaded.FindValue(kKey, c.name);
        ASSERT_NE(value, nullptr) << c.name;
        EXPECT_EQ(value->type, c.value.type) << c.name;
        EXPECT_EQ(value->data, c.value.data) << c.name;
    }
    EXPECT_EQ(loaded.Serialise(), text);
}

TEST(RegistryText, ReadsLikeAnExportInTreeOrder)
{
    RegistryHive hive;
    ASSERT_TRUE(hive.CreateKey("Software\\Maker\\Product\\main"));
    ASSERT_TRUE(hive.CreateKey("Software\\Maker\\Product\\custom"));
    ASSERT_TRUE(hive.CreateKey("Software\\Maker\\Product-2"));
    ASSERT_TRUE(hive.SetValue("Software\\Maker\\Product\\main", "Volume", {REG_DWORD, Bytes({0x2c, 0x01, 0, 0})}));
    ASSERT_TRUE(hive.SetValue("Software\\Maker\\Product\\main", "Name", {REG_SZ, Cp932("確認") + '\0'}));
    ASSERT_TRUE(hive.SetValue("Software\\Maker\\Product\\custom", "Keys", {REG_BINARY, Bytes({0xc8, 0, 0xff})}));
    ASSERT_TRUE(hive.SetValue("Software\\Maker\\Product\\custom", "Odd", {REG_DWORD, Bytes({1, 2})}));
    ASSERT_TRUE(hive.SetValue("Software\\Maker\\Product\\custom", Bytes({0xff}), {REG_MULTI_SZ, Bytes({0, 0})}));

    std::string text = hive.Serialise();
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
    auto join = [&](const std::string& prefix, const std::string& end, bool trailing) {
        std::string text = prefix;
        for (size_t i = 0; i < std::size(lines); ++i)
            text += lines[i] + (i + 1 < std::size(lines) || trailing ? end : "");
        return text;
    };
    RegistryHive reference = ParseQuietly(join("", "\n", true));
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
        EXPECT_EQ(warnings.lines.size(), 1u) << line;
        EXPECT_NE(hive.FindValue("K", "before"), nullptr) << line;
        EXPECT_NE(hive.FindValue("K", "after"), nullptr) << line;
        EXPECT_EQ(hive.FindValue("K", "a"), nullptr) << line;
    }

    // A file of nothing but damage is summed up instead of reported line by line.
    Warnings warnings;
    std::string junk;
    for (int i = 0; i < 1000; ++i)
        junk += "junk\n";
    ParseQuietly(junk, &warnings);
    ASSERT_EQ(warnings.lines.size(), 21u);
    EXPECT_NE(warnings.lines.back().find("980 more"), std::string::npos) << warnings.lines.back();
}

TEST(RegistryText, BadHeadersDropTheirValuesOnly)
{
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
    std::string hugeValue = "\"big\"=hex:00";
    for (size_t i = 1; i <= platform::kMaxRegistryValueBytes; ++i)
        hugeValue += ",00";
    std::string longLine = "\"long\"=\"" + std::string(platform::kMaxRegistryLineBytes, 'a') + "\"";

    Warnings warnings;
    RegistryHive hive = ParseQuietly(header + hugeValue + "\n" + longLine + "\n\"ok\"=dword:00000001\n", &warnings);
    EXPECT_EQ(warnings.lines.size(), 2u);
    EXPECT_EQ(hive.FindValue("K", "big"), nullptr);
    EXPECT_EQ(hive.FindValue("K", "long"), nullptr);
    EXPECT_NE(hive.FindValue("K", "ok"), nullptr);

    Warnings fileWarnings;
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
    EXPECT_FALSE(hive.HasKey("Software\\\x83"));
    EXPECT_TRUE(ParseQuietly(hive.Serialise()) == hive);
}

TEST(RegistryHiveModel, RefusesKeysAndValuesBeyondItsLimits)
{
    RegistryHive hive;
    std::string deep = "k";
    for (size_t i = 1; i < platform::kMaxRegistryKeyDepth; ++i)
        deep += "\\k";
    EXPECT_TRUE(hive.CreateKey(deep));
    for (const std::string& bad : {std::string("a\\\\b"), std::string("\\a"), std::string("a\\"),
                                   std::string("a\tb"), std::string(platform::kMaxRegistryKeyNameBytes + 1, 'k'),
                                   std::string("\x81"), deep + "\\k"})
        EXPECT_FALSE(hive.CreateKey(bad)) << bad;

    EXPECT_FALSE(hive.SetValue("missing", "v", {REG_DWORD, Bytes({1, 0, 0, 0})}));
    EXPECT_FALSE(hive.SetValue("", std::string(platform::kMaxRegistryValueNameBytes + 1, 'n'), {}));
    EXPECT_FALSE(hive.SetValue("", "v", {REG_BINARY, std::string(platform::kMaxRegistryValueBytes + 1, '\0')}));
    EXPECT_TRUE(hive.SetValue("", "v", {REG_BINARY, std::string(platform::kMaxRegistryValueBytes, '\0')}));
    EXPECT_TRUE(ParseQuietly(hive.Serialise()) == hive);
}

// ---- The registry functions -------------------------------------------------

class RegistryFunctions : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(RegistryUseFile(m_folder.File("registry.txt"))); }
    void TearDown() override { RegistryUseFile(""); }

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
    EXPECT_EQ(RegQueryValueExA(key, "v", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(size, 12u);

    BYTE buffer[16];
    std::fill(std::begin(buffer), std::end(buffer), 0xAA);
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
    HKEY key = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Nobody", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);

    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Nobody", 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                              &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    HKEY child = nullptr;
    ASSERT_EQ(RegCreateKeyExA(key, "Child", 0, nullptr, 0, KEY_WRITE, nullptr, &child, &disposition), ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    EXPECT_EQ(RegCloseKey(child), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);

    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\nobody\\child", 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Nobody", 0, nullptr, 0, KEY_READ, nullptr, &key,
                              &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Bad\\\\Name", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueExA(reinterpret_cast<HKEY>(0x1234567), "v", 0, REG_NONE, nullptr, 0), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryFunctions, AccessRightsAreEnforced)
{
    HKEY writer = Create("Software\\Maker", KEY_WRITE);
    HKEY reader = Create("Software\\Maker", KEY_READ);
    const DWORD one = 1;
    EXPECT_EQ(RegSetValueExA(reader, "v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegSetValueExA(writer, "v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_SUCCESS);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExA(writer, "v", nullptr, nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegQueryValueExA(reader, "v", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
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
    EXPECT_NE(m_folder.Read("registry.txt").find("[HKEY_CURRENT_USER\\Software\\Maker\\main]\n"
                                                 "\"Volume\"=dword:0000012c\n"),
              std::string::npos);
    RegCloseKey(key);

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

    HKEY key = Create("K");
    const DWORD two = 2;
    EXPECT_EQ(RegSetValueExA(key, "v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&two), 4),
              ERROR_REGISTRY_IO_FAILED);
    EXPECT_EQ(RegDeleteValueA(key, "v"), ERROR_REGISTRY_IO_FAILED);
    DWORD value = 0, size = 4;
    EXPECT_EQ(RegQueryValueExA(key, "v", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
    EXPECT_EQ(value, 1u);
    HKEY child = nullptr;
    EXPECT_EQ(RegCreateKeyExA(key, "New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child, nullptr),
              ERROR_REGISTRY_IO_FAILED);
    EXPECT_EQ(RegOpenKeyExA(key, "New", 0, KEY_READ, &child), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

TEST_F(RegistryFunctions, AnUnreadableFileIsNeverOverwritten)
{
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
    for (; stored < 8; ++stored) {
        status = RegSetValueExA(key, std::to_string(stored).c_str(), 0, REG_BINARY,
                                reinterpret_cast<const BYTE*>(big.data()), static_cast<DWORD>(big.size()));
        if (status != ERROR_SUCCESS)
            break;
    }
    EXPECT_EQ(status, ERROR_OUTOFMEMORY);
    EXPECT_GT(stored, 0);
    RegCloseKey(key);

    Warnings warnings;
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
    ASSERT_TRUE(RegistryUseFile(""));
    EXPECT_EQ(RegSetValueExA(key, "v", 0, REG_NONE, nullptr, 0), ERROR_KEY_DELETED);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

} // namespace
