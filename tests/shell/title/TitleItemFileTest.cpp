/*
 * Checks the way from the bytes of an item file to cells on the screen: parsing records, expanding
 * each into a grid, filtering by page or gallery entry, and mapping rectangles. Most tests start
 * from Grid and change a field or two. Positions undoes Grid's origin and steps, so the numbers in
 * the two must change together.
 */
#include "shell/title/TitleItemFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/TitleFlags.h"
#include "shell/title/TitleItem.h"

namespace {

// The steps are larger than the cells, which keeps neighbours apart: column 2, row 1 starts at (5
// + 2 * 100, 7 + 1 * 50) = (205, 57).
TitleItemRecord Grid(int32_t layout, int32_t columns, int32_t rows)
{
    TitleItemRecord record;
    record.layout = layout;
    record.columns = columns;
    record.rows = rows;
    record.maxCells = 100;
    record.cellWidth = 10;
    record.cellHeight = 8;
    record.stepX = 100;
    record.stepY = 50;
    record.first = {5, 7};
    record.clickResult = 20;
    record.rightResult = -1;
    return record;
}

// (column, row) of each cell from its rectangle.
std::vector<std::pair<int, int>> Positions(const std::vector<TitleCell>& cells)
{
    std::vector<std::pair<int, int>> out;
    for (const TitleCell& cell : cells)
        out.emplace_back((cell.rect.left - 5) / 100, (cell.rect.top - 7) / 50);
    return out;
}

TEST(TitleItemFileTest, LayoutsVisitAndPlaceCells)
{
    struct Case {
        int32_t layout;
        std::vector<std::pair<int, int>> positions;
    };
    // Layout 1 goes along the rows and layout 2 down the columns. Layout 7 shows that the full
    // number of cells still comes out when all of them share the first position.
    const Case cases[] = {
        {1, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}},
        {2, {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}},
        {3, {{0, 0}, {1, 1}, {1, 1}, {1, 1}, {2, 2}, {2, 2}}},
        {7, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
    };
    TitleFlags flags;
    for (const Case& c : cases) {
        const std::vector<TitleCell> cells = ExpandTitleRecord(Grid(c.layout, 3, 2), 1, flags);
        EXPECT_EQ(Positions(cells), c.positions) << "layout " << c.layout;
        // The sixth cell has 20 + 5 = 25.
        EXPECT_EQ(cells[5].clickResult, 25) << "results count up per cell";
        EXPECT_EQ(cells[5].rightResult, -1) << "none stays none";
    }
    TitleItemRecord source = Grid(1, 3, 2);
    // Source cells lie edge to edge, by cell size and not by step: the last cell, column 2 and row
    // 1, reads from (200 + 2 * 10, 300 + 1 * 8).
    source.sourceFirst[1] = {200, 300};
    const TitleCell last = ExpandTitleRecord(source, 1, flags).back();
    EXPECT_EQ(last.sources[1].left, 220);
    EXPECT_EQ(last.sources[1].top, 308);
    EXPECT_EQ(last.sources[1].right, 230);
}

TEST(TitleItemFileTest, MaximumEndsTheRecord)
{
    TitleItemRecord record = Grid(1, 3, 2);
    record.maxCells = 4;
    EXPECT_EQ(ExpandTitleRecord(record, 1, TitleFlags()).size(), 4u);
    record.maxCells = 0;
    EXPECT_TRUE(ExpandTitleRecord(record, 1, TitleFlags()).empty());
    // Damaged counts: no columns but two billion rows ends at once.
    record = Grid(1, 0, 2000000000);
    EXPECT_TRUE(ExpandTitleRecord(record, 1, TitleFlags()).empty());
    // The product is ten billion, more than 32 bits hold, and the record's own maximum is no help
    // either.
    record = Grid(2, 100000, 100000);
    record.maxCells = 2000000000;
    EXPECT_EQ(ExpandTitleRecord(record, 1, TitleFlags()).size(), 4096u) << "at most 4096 cells a record";
}

// Zero shows on every page, a positive filter on that page only, a negative one on every page but
// that. Page -1 is simply a page that is not 1, so filter -1 shows there.
TEST(TitleItemFileTest, PageFilter)
{
    struct Case {
        int32_t filter;
        int page;
        bool shown;
    };
    const Case cases[] = {
        {0, 3, true}, {2, 2, true}, {2, 3, false}, {-2, 2, false}, {-2, 3, true}, {1, -1, false}, {-1, -1, true},
    };
    for (const Case& c : cases) {
        TitleItemRecord record = Grid(1, 1, 1);
        record.pageFilter = c.filter;
        EXPECT_EQ(ExpandTitleRecord(record, c.page, TitleFlags()).size(), c.shown ? 1u : 0u)
            << "filter " << c.filter << " page " << c.page;
    }
}

// Cell results double as entry numbers, so the four cells stand for entries 0 to 3. Entry 2, with
// the star in its name, turns up in neither list although its seen bit is set.
TEST(TitleItemFileTest, GalleryFilterPicksSeenOrUnseenEntries)
{
    TitleFlags flags;
    flags.names = {"a", "b", "*c", "d"};
    flags.seenBits = {1, 0, 1, 0};
    TitleItemRecord record = Grid(1, 4, 1);
    record.clickResult = 0; // the first gallery entry
    record.galleryFilter = 2;
    std::vector<TitleCell> seen = ExpandTitleRecord(record, 1, flags);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].flagIndex, 0);
    EXPECT_EQ(seen[0].clickResult, 0);

    record.galleryFilter = 1;
    std::vector<TitleCell> unseen = ExpandTitleRecord(record, 1, flags);
    ASSERT_EQ(unseen.size(), 2u);
    EXPECT_EQ(unseen[0].flagIndex, 1);
    EXPECT_EQ(unseen[1].flagIndex, 3);
    EXPECT_EQ(unseen[0].clickResult, -1) << "unseen entries are not clickable";

    // With this filter the cells are not tied to gallery entries at all, hence no flag index.
    record.galleryFilter = -1;
    EXPECT_EQ(ExpandTitleRecord(record, 1, flags)[0].flagIndex, -1);
}

TEST(TitleItemFileTest, RecordsAreReadWholeAndNamesBounded)
{
    // One byte short of two records, so only the first is whole.
    std::string bytes(kTitleItemRecordSize * 2 - 1, '\0');
    bytes.replace(4, 40, std::string(40, 'p')); // picture name 1 runs into name 2
    bytes[0] = 9;
    bytes[236] = 3;
    const auto records = ParseTitleItemRecords(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ASSERT_EQ(records.size(), 1u) << "a trailing part is ignored";
    EXPECT_EQ(records[0].id, 9);
    // The 40 letters overrun the field; the name is cut at 31 characters instead of reading on
    // into the next.
    EXPECT_EQ(records[0].pictureNames[0], std::string(31, 'p'));
    EXPECT_EQ(records[0].clickResult, 3);
    EXPECT_EQ(ParseTitleTracks(reinterpret_cast<const uint8_t*>(bytes.data()), 95).size(), 1u);
}

// Scale first, then add the screen's corner: top 50 * 1.5 + 60 = 135, bottom 90 * 1.5 + 60 = 195.
TEST(TitleItemFileTest, HitRectangleMapsToTheScreen)
{
    const RECT mapped = MapLayoutRect({100, 50, 300, 90}, 1.5, {0, 60, 1200, 960});
    EXPECT_EQ(mapped.left, 150);
    EXPECT_EQ(mapped.top, 135);
    EXPECT_EQ(mapped.right, 450);
    EXPECT_EQ(mapped.bottom, 195);
}

} // namespace
