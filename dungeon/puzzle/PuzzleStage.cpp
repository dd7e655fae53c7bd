/*
 * Turns the INI text of a puzzle stage into a PuzzleStage: title, comment, cell grid, unit entries
 * and the player's status and items. LoadPuzzleStage reads the file, CleanPuzzleText strips it,
 * and ParsePuzzleStage passes the result through ParseCells, ParseUnits and ParseStatus, which
 * turn names into ids with FindEditName. The stage name and the error text live in two globals, so
 * a load without a name reads the current stage again, and SetPuzzleError lets later building
 * steps replace the text the player is shown.
 */
#include "dungeon/puzzle/PuzzleStage.h"

#include <algorithm>
#include <climits>

#include "dungeon/puzzle/EditNames.h"
#include "dungeon/puzzle/PuzzleFiles.h"
#include "engine/files/AssetKinds.h"
#include "engine/files/DataFile.h"
#include "engine/files/DataPath.h"
#include "engine/files/PlainFileName.h"
#include "engine/system/Log.h"
#include "platform/win32/Memory.h"
#include "platform/win32/Profile.h"
#include "platform/win32/ProfileText.h"
#include "platform/win32/Strings.h"

namespace {

constexpr size_t kTitleBytes = 20;
constexpr std::string_view kNoItem = "なし";

// The offset must lie inside the text. A lead byte with nothing after it counts as one byte, so a
// walk by these lengths never steps past the end.
size_t CharLength(std::string_view text, size_t at)
{
    return IsDBCSLeadByte(static_cast<BYTE>(text[at])) && at + 1 < text.size() ? 2 : 1;
}

// Tokens of a list: separated by blanks, commas, tabs and line ends.
std::vector<std::string_view> Tokens(std::string_view text)
{
    std::vector<std::string_view> tokens;
    size_t start = 0;
    // The loop takes one step at the end of the text, which closes the last token as a separator
    // would. "a, b" gives "a" at the comma, nothing at the blank, where i equals start, and "b" at
    // the end.
    for (size_t i = 0; i <= text.size();) {
        const bool end = i == text.size();
        if (end || text[i] == ' ' || text[i] == ',' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n') {
            if (i > start)
                tokens.push_back(text.substr(start, i - start));
            start = i + 1;
            ++i;
            if (end)
                break;
            continue;
        }
        i += CharLength(text, i);
        if (i > text.size())
            i = text.size();
    }
    return tokens;
}

// The leading decimal number of a text, as atoi reads it, held within int.
int LeadingNumber(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    long long value = 0;
    // Holding the value at INT_MAX after every digit keeps the next multiplication within long
    // long. "-99999999999" gives -2147483647, and a text without digits gives 0.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<long long>(value * 10 + (text[i] - '0'), INT_MAX);
    return static_cast<int>(negative ? -value : value);
}

// "NAME" or "NAMExCOUNT": split at the first lower-case "x" (a whole
// character, not a trail byte); the count is at least 1.
void SplitCount(std::string_view token, std::string* name, int* count)
{
    // "ropex3" gives "rope" and 3, while "ropex" and "ropex0" both give a count of 1. A name that
    // itself contains "x" is split there too.
    for (size_t i = 0; i < token.size(); i += CharLength(token, i)) {
        if (token[i] == 'x') {
            *name = std::string(token.substr(0, i));
            *count = std::max(LeadingNumber(token.substr(i + 1)), 1);
            return;
        }
    }
    *name = std::string(token);
    *count = 1;
}

const ProfileText::Line* Key(const ProfileText& ini, const char* section, const char* key)
{
    const ProfileText::Section* found = ini.FindSection(section);
    return found != nullptr ? ProfileText::FindKey(*found, key) : nullptr;
}

std::string Value(const ProfileText& ini, const char* section, const char* key, std::string_view fallback)
{
    // The fallback serves only a missing section or key; a key that is present with an empty value
    // does not get it.
    const ProfileText::Line* line = Key(ini, section, key);
    return std::string(line != nullptr ? ProfileText::Unquote(line->value) : fallback);
}

int IntValue(const ProfileText& ini, const char* section, const char* key, int fallback)
{
    const ProfileText::Line* line = Key(ini, section, key);
    return line != nullptr ? static_cast<int>(ProfileText::ReadInt(line->value)) : fallback;
}

bool ParseCells(PuzzleStage* stage, const ProfileText& ini, std::string* error)
{
    const ProfileText::Section* map = ini.FindSection("map");
    std::vector<std::string_view> rows;
    // A row is the whole trimmed line, not a key and a value, because map lines carry no "=".
    if (map != nullptr)
        for (const ProfileText::Line& line : map->entries)
            rows.push_back(ProfileText::Trim(std::string_view(ini.Text()).substr(line.start, line.end - line.start)));
    if (rows.empty()) {
        *error = "マップ情報がありません。";
        return false;
    }
    size_t longest = 0;
    for (std::string_view row : rows)
        longest = std::max(longest, row.size());
    // A cell takes two bytes, so a longest row of 16 bytes gives a width of 8. In a row of 15 the
    // last byte stands alone, matches no cell code and ends the parse with an error before
    // anything is stored for it.
    stage->width = static_cast<int32_t>(longest / 2);
    stage->height = static_cast<int32_t>(rows.size());
    // Cells past the end of a shorter row keep this fill, kind 1 without a number, the same as a
    // blank cell.
    stage->cells.assign(static_cast<size_t>(stage->width) * rows.size(), {1, -1});
    for (size_t y = 0; y < rows.size(); ++y) {
        const std::string_view row = rows[y];
        for (size_t x = 0; x < row.size(); x += 2) {
            // A whole cell is two bytes, so it always lies inside the width.
            const std::string_view cell = row.substr(x, 2);
            // Holds the kind and the number, -1 for none. "07" becomes kind 3 with number 7, and
            // the [unit] entry with key 7 is later placed on every cell carrying that number.
            PuzzleCell decoded;
            if (cell == "　" || cell == "■")
                decoded = {1, -1};
            else if (cell == "□")
                decoded = {3, -1};
            else if (cell == "＃")
                decoded = {2, -1};
            else if (cell.size() == 2 && cell[0] >= '0' && cell[0] <= '9' && cell[1] >= '0' && cell[1] <= '9')
                decoded = {3, (cell[0] - '0') * 10 + (cell[1] - '0')};
            else {
                *error = std::string(cell) + " は無効なコードです。";
                return false;
            }
            stage->cells[y * static_cast<size_t>(stage->width) + x / 2] = decoded;
        }
    }
    return true;
}

bool ParseUnits(PuzzleStage* stage, const ProfileText& ini, std::string* error)
{
    const ProfileText::Section* units = ini.FindSection("unit");
    if (units == nullptr || units->entries.empty()) {
        *error = "ユニット情報がありません。";
        return false;
    }
    // The key is a cell number and the value a list of names: "05=ropex2,oil" adds two entries for
    // number 5, the first with a count of 2, if the name table knows both. A number outside 0 to
    // 99 refuses the stage, whereas an empty value or an unknown name is only logged and passed
    // over.
    for (const ProfileText::Line& line : units->entries) {
        const std::string key(line.key);
        const int number = LeadingNumber(key);
        if (number < 0 || number > 99) {
            *error = key + " は無効なコードです。";
            return false;
        }
        if (line.value.empty()) {
            LogPrintf("warning key. %s", key.c_str());
            continue;
        }
        for (std::string_view token : Tokens(line.value)) {
            std::string name;
            int count = 1;
            SplitCount(token, &name, &count);
            const int32_t id = FindEditName(name.c_str());
            if (id == 0) {
                LogPrintf("warning code. %s", name.c_str());
                continue;
            }
            stage->units.push_back({number, id, count});
        }
    }
    return true;
}

// This step cannot refuse a stage: missing keys take their defaults and unknown names are left
// out.
void ParseStatus(PuzzleStage* stage, const ProfileText& ini)
{
    stage->player = IntValue(ini, "status", "player", 1);
    stage->stomach = IntValue(ini, "status", "stomach", 100);
    stage->hp = IntValue(ini, "status", "hp", 100);
    // Items listed under one of these keys carry its flag in their entry; those under "item" carry
    // 0.
    static const struct {
        const char* key;
        int32_t flags;
    } kEquips[] = {{"equip_i", 0x1000}, {"equip_n", 0x2000}, {"equip_k", 0x20000000}};
    // A name the table lacks is left out with a log line, as in [unit];
    // "なし", the lists' word for none, quietly.
    const auto add = [stage](const std::string& name, int32_t flags, int count) {
        const int32_t id = FindEditName(name.c_str());
        if (id != 0)
            stage->items.push_back({id, flags, count});
        else if (name != kNoItem)
            LogPrintf("warning code. %s", name.c_str());
    };
    for (const auto& equip : kEquips) {
        // Tokens returns views into this string, so it has to be held in a local for as long as
        // the loop runs.
        const std::string names = Value(ini, "status", equip.key, kNoItem);
        // The whole token is the name here, without SplitCount, so an "x" in it is kept and the
        // count is 1.
        for (std::string_view token : Tokens(names))
            add(std::string(token), equip.flags, 1);
    }
    const std::string items = Value(ini, "status", "item", kNoItem);
    for (std::string_view token : Tokens(items)) {
        std::string name;
        int count = 1;
        SplitCount(token, &name, &count);
        add(name, 0, count);
    }
}

// Set before the file is read, so a stage whose load then fails is still the current one.
std::string g_currentStage;
std::string g_errorText;

} // namespace

// Drops comments, empty lines and lines that hold only a comment, and ends each remaining line
// with CR LF: "a=1;note", an empty line and "b=2" become "a=1" and "b=2". A line of blanks is not
// empty and stays.
std::string CleanPuzzleText(std::string_view text)
{
    std::string cleaned;
    cleaned.reserve(text.size() + 2);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        const size_t next = end == std::string_view::npos ? text.size() : end + 1;
        std::string_view line = text.substr(start, (end == std::string_view::npos ? text.size() : end) - start);
        start = next;
        // ";" is never a trail byte, so the first one always starts a comment.
        line = line.substr(0, line.find(';'));
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.remove_suffix(1);
        if (line.empty())
            continue;
        cleaned.append(line);
        cleaned.append("\r\n");
    }
    return cleaned;
}

// The limit is in bytes. With a limit of 20, a two-byte character that starts at byte 19 would end
// at 21, so the text is cut to 19 bytes instead of splitting it.
std::string CutToWholeCharacters(std::string_view text, size_t limit)
{
    size_t end = 0;
    while (end < text.size()) {
        const size_t next = end + CharLength(text, end);
        if (next > limit)
            break;
        end = next;
    }
    return std::string(text.substr(0, end));
}

// Units and items are appended, so the stage must come in empty. After a failure it holds whatever
// was parsed up to then and is not to be used.
bool ParsePuzzleStage(PuzzleStage* stage, std::string_view text, std::string_view name, std::string* error)
{
    const ProfileText ini{std::string(text)};
    const std::string_view stem = name.substr(0, name.rfind('.'));
    stage->title = CutToWholeCharacters(Value(ini, "text", "title", stem), kTitleBytes);
    stage->comment = Value(ini, "text", "comment", "");
    if (!ParseCells(stage, ini, error) || !ParseUnits(stage, ini, error))
        return false;
    ParseStatus(stage, ini);
    return true;
}

bool LoadPuzzleStage(const char* name, PuzzleStage* stage)
{
    g_errorText.clear();
    if (name != nullptr && *name != '\0') {
        // Refused before g_currentStage changes, so the former stage stays current.
        if (!IsPlainFileName(name)) {
            LogPrintf("LoadPuzzleStage: refused name %s", name);
            g_errorText = "ファイルのロードに失敗しました。";
            return false;
        }
        g_currentStage = name;
    }
    // One byte past the limit tells a stage too large for its clear mark to
    // be written back.
    DWORD size = 0;
    // When no stage has been named yet nothing is read, and the null pointer leads to the load
    // error below.
    void* bytes = g_currentStage.empty() ? nullptr
                                         : ReadDataFile(MakeDataPath(kAssetEdit, g_currentStage.c_str()), &size,
                                                        kMaxProfileFileSize + 1, nullptr);
    if (bytes != nullptr && size > kMaxProfileFileSize) {
        LogPrintf("LoadPuzzleStage: %s is refused: it is over %zu bytes", g_currentStage.c_str(), kMaxProfileFileSize);
        LocalFree(bytes);
        g_errorText = TooLargeStageReason();
        return false;
    }
    if (bytes == nullptr) {
        g_errorText = "ファイルのロードに失敗しました。";
        return false;
    }
    const std::string cleaned = CleanPuzzleText(std::string_view(static_cast<const char*>(bytes), size));
    LocalFree(bytes);
    // The text is passed as an argument and not as the format, since a stage may contain percent
    // signs.
    LogPrintf("%s", cleaned.c_str());
    *stage = PuzzleStage();
    if (ParsePuzzleStage(stage, cleaned, g_currentStage, &g_errorText))
        return true;
    LogPrintf("LoadPuzzleStage: %s is refused: %s", g_currentStage.c_str(), g_errorText.c_str());
    return false;
}

// The text is copied, so a caller may pass the c_str() of a temporary.
void SetPuzzleError(const char* text)
{
    g_errorText = text;
    LogPrintf("BuildPuzzleStage: %s is refused: %s", g_currentStage.c_str(), text);
}

// The pointer holds only until the error text next changes. Each load clears the text first, so it
// is empty after a load that succeeded.
const char* EDIT_GetErrorString() { return g_errorText.c_str(); }

const std::string& CurrentPuzzleStage() { return g_currentStage; }

std::string TooLargeStageReason()
{
    // The shift by 20 turns bytes into whole megabytes: 1048576 gives 1.
    return "ステージのファイルが" + std::to_string(kMaxProfileFileSize >> 20) + "MBを超えてしまうためです。";
}
