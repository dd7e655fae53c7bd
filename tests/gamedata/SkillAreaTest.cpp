/*
 * Checks which grid squares a skill record covers, in which order, and which step each direction
 * number takes. The helpers build a record and the expected square lists, and a table of cases
 * then compares GetAreaSquares with them, its return value included. Order counts, because the
 * vectors are compared element by element.
 */
#include <gtest/gtest.h>

#include <vector>

#include "gamedata/DirOffset.h"
#include "gamedata/SkillRecords.h"
#include "tests/gamedata/TableFolder.h"

namespace {

// Fields other than the id and these four stay zero, since RecordWithId clears the record first.
SKILLINFO Area(int32_t shape, int32_t start, int32_t range, int32_t width)
{
    SKILLINFO skill = RecordWithId<SKILLINFO>(1);
    skill.shape = shape;
    skill.bandStart = start;
    skill.range = range;
    skill.width = width;
    return skill;
}

// Runs row by row from the top left, x changing fastest. Around {0, 0} it starts at {-1, -1}, so
// negative squares are expected too.
std::vector<GridSquare> NineAround(GridSquare c)
{
    std::vector<GridSquare> squares;
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x)
            squares.push_back({c.x + x, c.y + y});
    }
    return squares;
}

std::vector<GridSquare> Then(std::vector<GridSquare> squares, GridSquare last)
{
    squares.push_back(last);
    return squares;
}

TEST(SkillAreaTest, ShapesCoverTheirSquaresInOrder)
{
    enum { N, NE, E, SE, S };
    struct Case {
        const char* what;
        SKILLINFO skill;
        GridSquare from;
        int32_t direction;
        std::vector<GridSquare> squares;
    };
    // A wide band lists its centre line first, then the left and right neighbours at each
    // distance: going north from {5, 5}, {5, 4} to {5, 2} come before {4, 4} and {6, 4}. For shape
    // 5 the range is the square's radius and the width is the line's length, so radius 1 with
    // length 2 adds just {5, 7}.
    const Case cases[] = {
        {"plain attack east", Area(2, 1, 1, 1), {5, 5}, E, {{6, 5}}},
        {"band of three north", Area(2, 1, 3, 1), {5, 5}, N, {{5, 4}, {5, 3}, {5, 2}}},
        {"wide band north", Area(2, 1, 3, 3), {5, 5}, N,
         {{5, 4}, {5, 3}, {5, 2}, {4, 4}, {6, 4}, {4, 3}, {6, 3}, {4, 2}, {6, 2}}},
        {"wide band north-east", Area(2, 1, 1, 3), {5, 5}, NE, {{6, 4}, {5, 4}, {6, 5}}},
        {"width 2 as 3", Area(2, 1, 1, 2), {5, 5}, NE, {{6, 4}, {5, 4}, {6, 5}}},
        {"width 0 as 1", Area(2, 1, 1, 0), {5, 5}, E, {{6, 5}}},
        {"wide band east", Area(2, 1, 1, 3), {5, 5}, E, {{6, 5}, {6, 4}, {6, 6}}},
        {"band ending before it starts", Area(2, 2, 1, 1), {5, 5}, E, {}},
        {"square of radius 1 at the corner", Area(1, 0, 1, 0), {0, 0}, N, NineAround({0, 0})},
        {"radius 0", Area(1, 0, 0, 0), {3, 4}, N, {{3, 4}}},
        {"negative radius", Area(1, 0, -1, 0), {3, 4}, N, {}},
        {"negative radius with a line", Area(5, 0, -1, 2), {3, 4}, N, {}},
        {"square and line south", Area(5, 0, 1, 2), {5, 5}, S, Then(NineAround({5, 5}), {5, 7})},
        {"line no longer than the radius", Area(5, 0, 1, 1), {5, 5}, S, NineAround({5, 5})},
        {"direction taken modulo 8", Area(2, 1, 1, 1), {5, 5}, E + 8, {{6, 5}}},
    };
    for (const Case& c : cases) {
        // The stray square must be gone afterwards, even when the call returns false: the result
        // replaces the old contents.
        std::vector<GridSquare> squares = {{99, 99}};
        EXPECT_EQ(c.skill.GetAreaSquares(&squares, c.from, c.direction), !c.squares.empty()) << c.what;
        EXPECT_EQ(squares, c.squares) << c.what;
    }
    std::vector<GridSquare> large;
    EXPECT_TRUE(Area(3, 0, 9, 0).GetAreaSquares(&large, {0, 0}, 0));
    // Radius 9 spans 2 x 9 + 1 = 19 squares a side, and 19 x 19 = 361.
    EXPECT_EQ(large.size(), 361u);
}

TEST(SkillAreaTest, DirectionsStepClockwiseFromNorth)
{
    const GridSquare steps[8] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
    // Adding 8 keeps the index from going negative: -1 becomes 7, the north-west step.
    for (int direction = -8; direction < 16; ++direction)
        EXPECT_EQ(GetDirOffset(direction), steps[(direction + 8) % 8]) << direction;
}

} // namespace
