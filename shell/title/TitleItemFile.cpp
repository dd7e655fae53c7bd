/*
 * Turns raw item and track files into records, and an item record into the cells that title items
 * are made from. The parsers cut the bytes into fixed-size records and copy the fields without
 * judging them, so ExpandTitleRecord has to cope with damaged counts itself. It walks the grid in
 * the layout's order, filters each cell by its gallery entry and advances the result numbers on
 * the way, which ties a cell's numbers to its place in the walk.
 */
#include "shell/title/TitleItemFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/files/LittleEndian.h"
#include "core/TitleFlags.h"

namespace {

constexpr size_t kNameSize = 32;
// Cells one record may make: far more than a screen holds, so that a damaged
// count cannot exhaust memory.
constexpr int64_t kMaxCellsPerRecord = 4096;

int32_t Int(const uint8_t* record, size_t offset) { return static_cast<int32_t>(LoadLE32(record + offset)); }
float Float(const uint8_t* record, size_t offset)
{
    const uint32_t bits = LoadLE32(record + offset);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
std::string Name(const uint8_t* record, size_t offset)
{
    const auto* text = reinterpret_cast<const char*>(record + offset);
    // At most 31 characters are taken, so a name without a terminator cannot run into the next
    // field.
    return std::string(text, strnlen(text, kNameSize - 1));
}

bool PassesPage(int32_t filter, int page)
{
    // Filter 3 passes page 3 alone; filter -3 passes the others, page -1 included.
    if (filter == 0)
        return true;
    // In 64 bits: the most negative filter has no 32-bit negation.
    return filter > 0 ? page == filter : int64_t{page} != -int64_t{filter};
}

// 2 seen, 1 unseen, -1 no such entry.
int GalleryState(const TitleFlags& flags, int entry)
{
    if (!flags.HasEntry(entry))
        return -1;
    // An entry beyond the stored bits counts as unseen. The cast makes a negative entry huge, so
    // it fails the bound check too.
    const bool seen = static_cast<size_t>(entry) < flags.seenBits.size() && flags.seenBits[entry] != 0;
    return seen ? 2 : 1;
}

// The next result number; damaged data must not overflow.
int32_t NextNumber(int32_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value) + 1u); }

RECT CellRect(int32_t width, int32_t height, int64_t x, int64_t y)
{
    // The sums are made in 64 bits and narrowed last, so huge stored positions cannot overflow a
    // signed 32-bit addition.
    return {static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x + width), static_cast<LONG>(y + height)};
}

} // namespace

std::vector<TitleItemRecord> ParseTitleItemRecords(const uint8_t* data, size_t size)
{
    std::vector<TitleItemRecord> records;
    for (size_t at = 0; at + kTitleItemRecordSize <= size; at += kTitleItemRecordSize) {
        const uint8_t* r = data + at;
        TitleItemRecord record;
        // The offsets are the file's layout: names at 4, 36 and 68, param1 at 100, and a last
        // field at 248 that ends at the record size, 252.
        record.id = Int(r, 0);
        for (int k = 0; k < 3; ++k)
            record.pictureNames[k] = Name(r, 4 + kNameSize * k);
        record.param1 = Int(r, 100);
        record.param2 = Int(r, 104);
        record.columns = Int(r, 108);
        record.rows = Int(r, 112);
        record.maxCells = Int(r, 116);
        record.layout = Int(r, 120);
        record.cellWidth = Int(r, 124);
        record.cellHeight = Int(r, 128);
        record.stepX = Int(r, 132);
        record.stepY = Int(r, 136);
        record.first = {Int(r, 140), Int(r, 144)};
        for (int k = 0; k < 3; ++k)
            record.sourceFirst[k] = {Int(r, 148 + 8 * k), Int(r, 152 + 8 * k)};
        record.script = Name(r, 172);
        record.label = Name(r, 204);
        record.clickResult = Int(r, 236);
        record.rightResult = Int(r, 240);
        record.galleryFilter = Int(r, 244);
        record.pageFilter = Int(r, 248);
        records.push_back(std::move(record));
    }
    return records;
}

std::vector<TitleItemTrack> ParseTitleTracks(const uint8_t* data, size_t size)
{
    std::vector<TitleItemTrack> tracks;
    for (size_t at = 0; at + kTitleTrackRecordSize <= size; at += kTitleTrackRecordSize) {
        const uint8_t* r = data + at;
        TitleItemTrack track;
        track.id = Int(r, 0);
        track.flags = Int(r, 4);
        track.delay = Float(r, 8);
        track.duration = Float(r, 12);
        // Elapsed time comes from the file as well, so a track can begin partway through.
        track.elapsed = Float(r, 16);
        track.kind = Int(r, 20);
        track.ease = Int(r, 24);
        track.reverse = Int(r, 28);
        for (int k = 0; k < 4; ++k)
            track.values[k] = Float(r, 32 + 4 * k);
        tracks.push_back(track);
    }
    return tracks;
}

std::vector<TitleCell> ExpandTitleRecord(const TitleItemRecord& record, int page, const TitleFlags& flags)
{
    std::vector<TitleCell> cells;
    if (!PassesPage(record.pageFilter, page))
        return cells;
    // Layout 1 walks along each row; the other layouts walk down each column. This order decides
    // which cell gets which number.
    const bool byRows = record.layout == 1;
    const int32_t inner = byRows ? record.columns : record.rows;
    const int32_t outer = byRows ? record.rows : record.columns;
    const int64_t limit = std::min<int64_t>(record.maxCells, kMaxCellsPerRecord);
    // An empty grid makes nothing; without this a damaged count would spin
    // through billions of empty rows.
    if (inner <= 0 || outer <= 0 || limit <= 0)
        return cells;
    int32_t click = record.clickResult;
    int32_t right = record.rightResult;
    // On page 0 the first cell asks for entry -1 and the second for entry 0; on other pages the
    // entries start at the click result.
    int32_t gallery = page == 0 ? -1 : record.clickResult;
    int64_t count = 0;
    for (int32_t o = 0; o < outer; ++o) {
        for (int32_t i = 0; i < inner; ++i) {
            // Visited cells are counted, not made ones, so cells the gallery filter drops use up
            // the limit too.
            if (++count > limit)
                return cells;
            bool make = true;
            int32_t flagIndex = -1;
            if (record.galleryFilter != -1) {
                flagIndex = gallery;
                // The state of a missing entry, -1, matches no filter, because the masked value
                // lies in 0..255.
                make = GalleryState(flags, gallery) == (record.galleryFilter & 0xFF);
                // Advances for dropped cells as well, so each entry keeps its own place in the
                // grid and a dropped one leaves a gap.
                gallery = NextNumber(gallery);
            }
            if (make) {
                // With 3 columns and 2 rows, the fourth visit is column 0, row 1 in layout 1, but
                // column 1, row 1 in layout 2.
                int64_t c = 0, r = 0;
                if (record.layout == 1) {
                    c = i;
                    r = o;
                } else if (record.layout == 2) {
                    c = o;
                    r = i;
                } else if (record.layout == 3) {
                    // One row of three columns gives a staircase 0, 1, 2. In a 2 by 2 grid the
                    // last three cells all land on 1, 1.
                    c = r = std::max(i, o);
                }
                TitleCell cell;
                // Screen cells are a step apart, source cells exactly one cell size apart. With
                // width 100 and step 120, column 2 is drawn 240 from the first cell but read 200
                // from it.
                cell.rect = CellRect(record.cellWidth, record.cellHeight, c * record.stepX + record.first.x,
                                     r * record.stepY + record.first.y);
                for (int k = 0; k < 3; ++k)
                    cell.sources[k] = CellRect(record.cellWidth, record.cellHeight,
                                               c * record.cellWidth + record.sourceFirst[k].x,
                                               r * record.cellHeight + record.sourceFirst[k].y);
                cell.clickResult = record.galleryFilter == 1 ? -1 : click;
                cell.rightResult = right;
                cell.flagIndex = flagIndex;
                cells.push_back(cell);
            }
            // -1 means no result and must not count on to 0, a real number. Dropped cells advance
            // the numbers too: from 10, the third visited cell gets 12.
            if (click != -1)
                click = NextNumber(click);
            if (right != -1)
                right = NextNumber(right);
        }
    }
    return cells;
}
