/*
 * Tracks which title entries have been seen and which page of the title is shown. LoadTitleData
 * reads the names, balloon texts and page counts, then the flags file, whose stored names are
 * replayed through SetSeen. names and seenBits run in parallel, one byte of bits per entry, while
 * seenList holds the seen names as NUL-terminated strings and is what SaveFlags writes.
 * g_TitleMode picks the page set that the page functions work on, and each load sets it back to
 * -1.
 */
#include "core/TitleFlags.h"

#include <cstring>

#include "engine/files/DataFile.h"
#include "engine/files/DataPath.h"
#include "engine/files/LittleEndian.h"
#include "engine/system/Log.h"
#include "engine/system/Random.h"
#include "platform/win32/Strings.h"
#include "core/Settings.h"
#include "core/TitleScramble.h"

TitleFlags g_TitleFlags;
// Negative means that no page set is selected; the page setters then do nothing.
int32_t g_TitleMode = -1;

namespace {

// Two little-endian 32-bit values, the scramble constant and the seed, stored unscrambled ahead of
// the names.
constexpr size_t kFlagsHeaderSize = 8;
// A flags file this short holds no name (a name and its NUL need two bytes).
constexpr size_t kFlagsEmptyBelow = 10;
// Page sets a script may select; a larger number is a script error.
constexpr int kMaxPageSets = 256;

// A name that is empty or starts with '*' can be neither marked nor looked up.
bool IsMarkable(const char* name) { return name != nullptr && name[0] != '\0' && name[0] != '*'; }

// Ignores case, unlike ListHas, which compares the bytes exactly.
bool SameName(const std::string& token, const char* name)
{
    return CompareCp932NoCase(token.data(), token.size(), name, std::strlen(name)) == 0;
}

// Walks an entry's '+'-separated names; `visit` gets each with its bit and
// answers true to stop. More than eight names end the walk with the log line.
template <class Visit>
void ForEachName(const std::string& entry, const char* name, const char* what, Visit visit)
{
    size_t start = 0;
    for (int k = 0;; ++k) {
        // Tested before the ninth name is visited, because its bit would no longer fit the
        // uint8_t.
        if (k == kTitleNamesPerEntry) {
            LogPrintf("Title: %s error: item(\"%s\") fname(\"%s\")", what, entry.c_str(), name);
            return;
        }
        const size_t end = entry.find('+', start);
        // The entry "a+b" yields "a" with bit 1 and "b" with bit 2. An empty entry yields one
        // empty name, which no markable name equals.
        if (visit(entry.substr(start, end == std::string::npos ? std::string::npos : end - start),
                  static_cast<uint8_t>(1u << k)))
            return;
        if (end == std::string::npos)
            return;
        start = end + 1;
    }
}

bool Exists(const char* path)
{
    FindRecord found;
    int fromArchive = 0;
    return FindDataFile(path, &found, &fromArchive);
}

// For reading only: unlike SelectedSetSlot it never grows the vectors.
bool HasSelectedSet(size_t size) { return g_TitleMode >= 0 && static_cast<size_t>(g_TitleMode) < size; }

// Grows the page vectors to hold the selected set; false while none is
// selected or the number is beyond any page file.
bool SelectedSetSlot()
{
    if (g_TitleMode < 0 || g_TitleMode >= kMaxPageSets)
        return false;
    // Set 3 needs four elements. Sets added this way start with 0 pages and on page 1.
    const size_t need = static_cast<size_t>(g_TitleMode) + 1;
    if (g_TitleFlags.pageCount.size() < need)
        g_TitleFlags.pageCount.resize(need, 0);
    if (g_TitleFlags.currentPage.size() < need)
        g_TitleFlags.currentPage.resize(need, 1);
    return true;
}

void StepPage(int step)
{
    if (!SelectedSetSlot())
        return;
    const int32_t count = g_TitleFlags.pageCount[g_TitleMode];
    // A count of -1 switches stepping off, and the page stays where it is.
    if (count == -1)
        return;
    int32_t page = g_TitleFlags.currentPage[g_TitleMode] + step;
    // With 5 pages, one step on from 5 gives 1 and one step back from 1 gives 5. The rest of a
    // larger step is dropped: 4 plus 3 also gives 1.
    if (page <= 0)
        page = count;
    else if (page > count)
        page = 1;
    g_TitleFlags.currentPage[g_TitleMode] = page;
}

} // namespace

bool TitleFlags::ListHas(const char* name) const
{
    const size_t length = std::strlen(name);
    for (size_t at = 0; at < seenList.size();) {
        const auto* entry = reinterpret_cast<const char*>(seenList.data() + at);
        // Bounded by the bytes left in the list, so the walk cannot run past its end.
        const size_t entryLength = strnlen(entry, seenList.size() - at);
        if (entryLength == length && std::memcmp(entry, name, length) == 0)
            return true;
        at += entryLength + 1;
    }
    return false;
}

void TitleFlags::AppendToList(const char* name)
{
    // The + 1 copies the NUL too, by which ListHas finds the start of the next name.
    seenList.insert(seenList.end(), name, name + std::strlen(name) + 1);
}

// Marks the name in the first entry that contains it. True means the name is known, even if it was
// marked before; a failed save does not change the answer.
bool TitleFlags::SetSeen(const char* name, bool save)
{
    if (names.empty() || !IsMarkable(name))
        return false;
    // Both sizes are checked because a load replaces names before it rebuilds seenBits.
    for (size_t i = 0; i < seenBits.size() && i < names.size(); ++i) {
        bool found = false;
        ForEachName(names[i], name, "SetMeFlag", [&](const std::string& token, uint8_t bit) {
            if (!SameName(token, name))
                return false;
            found = true;
            // While the bit is set, marking the name again neither adds it to the list nor writes
            // the file.
            if ((seenBits[i] & bit) == 0) {
                seenBits[i] |= bit;
                AppendToList(name);
                if (save)
                    SaveFlags();
            }
            return true;
        });
        if (found)
            return true;
    }
    return false;
}

bool TitleFlags::IsSeen(const char* name) const
{
    if (names.empty() || !IsMarkable(name))
        return false;
    for (size_t i = 0; i < seenBits.size() && i < names.size(); ++i) {
        // Stays at -1 while the entry lacks the name. The first entry that has it decides, as in
        // SetSeen, so both look at the same bit.
        int answer = -1;
        ForEachName(names[i], name, "FindFlag", [&](const std::string& token, uint8_t bit) {
            if (!SameName(token, name))
                return false;
            answer = (seenBits[i] & bit) != 0;
            return true;
        });
        if (answer != -1)
            return answer == 1;
    }
    return false;
}

bool TitleFlags::HasEntry(int index) const
{
    // An empty text still counts as an entry; one starting with '*' does not.
    return index >= 0 && static_cast<size_t>(index) < names.size() && names[index].compare(0, 1, "*") != 0;
}

std::string TitleFlags::GetBalloon(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= balloons.size())
        return {};
    return balloons[index];
}

int TitleFlags::GetCurrentPage() const
{
    return HasSelectedSet(currentPage.size()) ? currentPage[g_TitleMode] : -1;
}

// Rebuilds seenBits and seenList from the bytes of a flags file. False means there are no names to
// match or the payload was refused; in both cases nothing is left marked.
bool TitleFlags::ApplyFlagsFile(const uint8_t* data, size_t size)
{
    seenList.clear();
    if (names.empty()) {
        seenBits.clear();
        return false;
    }
    seenBits.assign(names.size(), 0);
    // Too short for a name counts as success with nothing seen. The test also comes before data is
    // touched, so an empty file is never read.
    if (size < kFlagsEmptyBelow)
        return true;
    std::vector<uint8_t> payload(data + kFlagsHeaderSize, data + size);
    if (!ScrambleTitleFlags(LoadLE32(data), LoadLE32(data + 4), payload.data(), payload.size()))
        return false;
    for (size_t at = 0; at < payload.size();) {
        const auto* start = reinterpret_cast<const char*>(payload.data() + at);
        const size_t length = strnlen(start, payload.size() - at);
        const std::string name(start, length);
        at += length + 1;
        // A name the present table lacks is still kept in the list, once, so the next save does
        // not lose it. Empty names and those starting with '*' are dropped.
        if (!SetSeen(name.c_str(), false) && IsMarkable(name.c_str()) && !ListHas(name.c_str()))
            AppendToList(name.c_str());
    }
    return true;
}

bool TitleFlags::LoadFlags(const char* path)
{
    // Stored first, since SaveFlags writes to this path, both below and after every later change.
    flagsPath = path;
    // A missing file becomes an empty text, which ApplyFlagsFile accepts as nothing seen yet.
    const std::string bytes = Exists(path) ? ReadDataFileText(path) : std::string();
    if (!ApplyFlagsFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()))
        return false;
    // Writes the accepted list straight back under a new seed; the result does not affect the
    // load.
    SaveFlags();
    return true;
}

bool TitleFlags::SaveFlags() const
{
    // With nothing seen no file is written, and one already on disk stays as it is.
    if (seenList.empty())
        return false;
    const uint32_t seed = g_Random.Next();
    std::vector<uint8_t> file(kFlagsHeaderSize);
    StoreLE32(file.data(), kTitleScrambleComplement);
    StoreLE32(file.data() + 4, seed);
    file.insert(file.end(), seenList.begin(), seenList.end());
    // Only the bytes after the header are scrambled. ApplyFlagsFile passes the same two header
    // values to the same function to get the names back.
    ScrambleTitleFlags(kTitleScrambleComplement, seed, file.data() + kFlagsHeaderSize, seenList.size());
    return WriteDataFile(flagsPath.c_str(), file.data(), static_cast<DWORD>(file.size()));
}

std::vector<std::string> ParseTitleTextRecords(const uint8_t* data, size_t size)
{
    std::vector<std::string> records;
    // Records have a fixed size, and an incomplete one at the end is ignored.
    for (size_t at = 0; at + kTitleTextRecordSize <= size; at += kTitleTextRecordSize) {
        const auto* text = reinterpret_cast<const char*>(data + at);
        // At most one byte less than the record is taken, so a text that fills its record loses
        // the last byte.
        records.emplace_back(text, strnlen(text, kTitleTextRecordSize - 1));
    }
    return records;
}

std::vector<int32_t> ParsePageCounts(const uint8_t* data, size_t size)
{
    std::vector<int32_t> counts;
    // One to three bytes left over at the end are ignored: 10 bytes give two counts.
    for (size_t at = 0; at + 4 <= size; at += 4)
        counts.push_back(static_cast<int32_t>(LoadLE32(data + at)));
    return counts;
}

std::string TitlePageFileName()
{
    if (!IsAdult())
        return "tiPageU18.dat";
    static const char* const kAddOns[] = {"title\\cgsam08.png", "title\\cgsam09.png", "title\\cgsam10.png"};
    std::string digits;
    for (int i = 0; i < 3; ++i)
        digits += Exists(MakeDataPath(kAssetPicture, kAddOns[i])) ? static_cast<char>('1' + i) : '0';
    return digits == "000" ? "tiPage.dat" : "tiPageSp_" + digits + ".dat";
}

int LoadTitleData()
{
    TitleFlags& flags = g_TitleFlags;
    int loaded = 1;
    // Logs and marks the load as failed without stopping it, so the later files are still read.
    // The result is 1 only if no step failed.
    const auto fail = [&](const char* line) {
        LogPrintf("%s", line);
        loaded = 0;
    };

    const std::string names = ReadDataFileText(MakeDataPath(kAssetData, IsAdult() ? "tiName.dat" : "tiNameU18.dat"));
    flags.names = ParseTitleTextRecords(reinterpret_cast<const uint8_t*>(names.data()), names.size());
    if (flags.names.empty())
        fail("Title: LoadName error.");

    flags.balloons.clear();
    const char* balloonPath = MakeDataPath(kAssetData, "tiBalloon.dat");
    // Balloon texts are optional: a missing file is no error, but one without a whole record is.
    if (Exists(balloonPath)) {
        const std::string balloons = ReadDataFileText(balloonPath);
        flags.balloons = ParseTitleTextRecords(reinterpret_cast<const uint8_t*>(balloons.data()), balloons.size());
        if (flags.balloons.empty())
            fail("Title: LoadBalloon error.");
    }

    const std::string pageName = TitlePageFileName();
    const std::string pages = ReadDataFileText(MakeDataPath(kAssetData, pageName.c_str()));
    const std::vector<int32_t> counts = ParsePageCounts(reinterpret_cast<const uint8_t*>(pages.data()), pages.size());
    // The vectors only grow, so sets beyond this page file keep their count, and known sets keep
    // their current page over a reload.
    if (counts.size() > flags.pageCount.size())
        flags.pageCount.resize(counts.size(), 0);
    if (counts.size() > flags.currentPage.size())
        flags.currentPage.resize(counts.size(), 1);
    for (size_t i = 0; i < counts.size(); ++i)
        flags.pageCount[i] = counts[i];
    g_TitleMode = -1;
    if (counts.empty()) {
        fail("Title: LoadPage error.");
        // Without names LoadFlags below fails as well, so both lines are logged, and SetSeen and
        // IsSeen answer false from then on.
        flags.names.clear();
    }

    if (!flags.LoadFlags(MakeDataPath(kAssetSave, kTitleFlagsSlot)))
        fail("Title: LoadFlag error.");
    return loaded;
}

// Saves at once when the mark is new, whereas the replay of a loaded file passes false.
bool SetTitleMeFlag(const char* name) { return g_TitleFlags.SetSeen(name, true); }

uint8_t GetSave99Flag(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= g_TitleFlags.seenBits.size())
        return 0;
    return g_TitleFlags.seenBits[index];
}

void SetTitleEntryBits(int index, int value)
{
    if (index < 0 || static_cast<size_t>(index) >= g_TitleFlags.seenBits.size())
        return;
    // Only the low eight bits of the value are kept, one for each name of the entry.
    g_TitleFlags.seenBits[index] = static_cast<uint8_t>(value);
    g_TitleFlags.SaveFlags();
}

void SetTitleMode(int mode) { g_TitleMode = mode; }
int GetTitleMode() { return g_TitleMode; }

void SetSelectedPageCount(int pageMax)
{
    // A pageMax of -1 makes StepPage leave this set's page alone.
    if (SelectedSetSlot())
        g_TitleFlags.pageCount[g_TitleMode] = pageMax;
}

void SetSelectedPage(int page)
{
    if (SelectedSetSlot())
        g_TitleFlags.currentPage[g_TitleMode] = page;
}

// Gives -1 while no set is selected or the selected one has no page stored yet.
int GetTitlePage() { return g_TitleFlags.GetCurrentPage(); }
void StepSelectedPage(int step) { StepPage(step); }
