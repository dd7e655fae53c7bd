// titledump items FILE      the title item records, one line each
// titledump tracks FILE     the animation tracks
// titledump flags FILE      a title flags file (save slot 999): its method,
//                           seed and the seen names, unscrambled
// titledump staffroll FILE  the staff-roll records
// Texts are printed as UTF-8. A file that cannot be read, or staff-roll
// records of a wrong size, end with status 1.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/files/LittleEndian.h"
#include "platform/os/TextEncoding.h"
#include "core/TitleScramble.h"
#include "shell/staffroll/StaffRollRecords.h"
#include "shell/title/TitleItemFile.h"

namespace {

// The result is a temporary, so a c_str() taken from it inside a printf call stays valid until
// that call has finished. Don't store that pointer beyond the statement.
std::string Text(const std::string& cp932) { return platform::Cp932ToUtf8(cp932); }

// This is a view, not a copy: the pointer holds only while the string lives unchanged, and the
// size has to be passed along separately.
const uint8_t* Bytes(const std::string& data) { return reinterpret_cast<const uint8_t*>(data.data()); }

void PrintItems(const std::string& data)
{
    const auto records = ParseTitleItemRecords(Bytes(data), data.size());
    std::printf("%zu item records\n", records.size());
    for (const TitleItemRecord& r : records) {
        // The casts make each argument fit its format: the first position goes out as int for %d,
        // the source positions as long for %ld. Format and arguments are matched by order alone,
        // so change both together.
        std::printf("item %d: pictures \"%s\" \"%s\" \"%s\", layer %d, style %d, %dx%d grid (at most %d, layout %d), "
                    "cell %dx%d step (%d, %d) from (%d, %d), sources (%ld, %ld) (%ld, %ld) (%ld, %ld), "
                    "script \"%s\" label \"%s\", click %d right %d, gallery %d, page %d\n",
                    r.id, Text(r.pictureNames[0]).c_str(), Text(r.pictureNames[1]).c_str(),
                    Text(r.pictureNames[2]).c_str(), r.param1, r.param2, r.columns, r.rows, r.maxCells, r.layout,
                    r.cellWidth, r.cellHeight, r.stepX, r.stepY, static_cast<int>(r.first.x),
                    static_cast<int>(r.first.y), static_cast<long>(r.sourceFirst[0].x),
                    static_cast<long>(r.sourceFirst[0].y), static_cast<long>(r.sourceFirst[1].x),
                    static_cast<long>(r.sourceFirst[1].y), static_cast<long>(r.sourceFirst[2].x),
                    static_cast<long>(r.sourceFirst[2].y), Text(r.script).c_str(), Text(r.label).c_str(),
                    r.clickResult, r.rightResult, r.galleryFilter, r.pageFilter);
    }
}

void PrintTracks(const std::string& data)
{
    // Indexed by the track's kind. Slot 0 only fills the place, as the test below admits 1 to 5:
    // kind 3 prints "rotate", while 0 or 6 prints "ignored".
    static const char* const kKinds[] = {"?", "move", "scale", "rotate", "colour", "none"};
    const auto tracks = ParseTitleTracks(Bytes(data), data.size());
    std::printf("%zu tracks\n", tracks.size());
    for (const TitleItemTrack& t : tracks)
        std::printf("track of item %d: %s, states %d, delay %g s, duration %g s, elapsed %g s, ease %d%s, "
                    "values %g %g %g %g\n",
                    t.id, t.kind >= 1 && t.kind <= 5 ? kKinds[t.kind] : "ignored", t.flags, t.delay, t.duration,
                    t.elapsed, t.ease, t.reverse != 0 ? " reversed" : "", t.values[0], t.values[1], t.values[2],
                    t.values[3]);
}

// Returns false, which main turns into status 1, only when the method is unknown.
bool PrintFlags(const std::string& data)
{
    // Two 32-bit header values need 8 bytes. A shorter file counts as a success with nothing seen,
    // and returning here also keeps the two loads and substr(8) within the data.
    if (data.size() < 8) {
        std::printf("flags file of %zu bytes: nothing seen\n", data.size());
        return true;
    }
    const uint32_t method = LoadLE32(data.data());
    const uint32_t seed = LoadLE32(data.data() + 4);
    // A copy, because the unscrambling writes into the buffer it is given and data is const.
    std::string payload = data.substr(8);
    if (!ScrambleTitleFlags(method, seed, reinterpret_cast<uint8_t*>(payload.data()), payload.size())) {
        std::printf("flags file: unknown method %u\n", method);
        return false;
    }
    std::printf("flags file: method %u, seed %u\n", method, seed);
    // Names lie back to back, each ended by a zero byte. For the five bytes "ab\0c\0", the first
    // length is 2 and moves at to 3, the second is 1 and moves it to 5, which ends the loop.
    for (size_t at = 0; at < payload.size();) {
        // The bound matters for a last name without its zero byte: strnlen stops at the payload's
        // end, and at then lands one past the size, which still ends the loop.
        const size_t length = strnlen(payload.data() + at, payload.size() - at);
        std::printf("seen \"%s\"\n", Text(payload.substr(at, length)).c_str());
        at += length + 1;
    }
    return true;
}

bool PrintStaffRoll(const std::string& data)
{
    std::vector<StaffRollRecord> records;
    if (!ParseStaffRollRecords(Bytes(data), data.size(), &records)) {
        std::printf("staff roll of %zu bytes: not a whole number of %zu-byte records\n", data.size(),
                    kStaffRollRecordSize);
        return false;
    }
    std::printf("%zu staff-roll records\n", records.size());
    for (const StaffRollRecord& r : records) {
        // Only printable ASCII, 0x20 to 0x7E, is shown as it stands, so a control byte can't
        // disturb the output line.
        const char align = r.align >= 0x20 && r.align < 0x7F ? r.align : '?';
        std::printf("code %d number %d align %c \"%s\"\n", r.code, r.number, align, Text(r.text).c_str());
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: titledump items|tracks|flags|staffroll FILE\n");
        return 2;
    }
    // Binary mode keeps Windows from translating line ends or stopping at a 0x1A byte, either of
    // which would alter the record bytes.
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "titledump: cannot open %s\n", argv[2]);
        return 1;
    }
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function.
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string kind = argv[1];
    // PrintItems and PrintTracks report no failure, so once the file has opened these two kinds
    // end with status 0, even with zero records.
    if (kind == "items") {
        PrintItems(data);
        return 0;
    }
    if (kind == "tracks") {
        PrintTracks(data);
        return 0;
    }
    if (kind == "flags")
        return PrintFlags(data) ? 0 : 1;
    if (kind == "staffroll")
        return PrintStaffRoll(data) ? 0 : 1;
    // The kind is checked only after the file has been read, so a wrong kind with a file that
    // won't open ends with status 1, not 2.
    std::fprintf(stderr, "usage: titledump items|tracks|flags|staffroll FILE\n");
    return 2;
}
