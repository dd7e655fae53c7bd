/*
 * Checks how a floor cell is turned into the name of the scenery mesh drawn on it. A cell and its
 * neighbours give a code of kind, number and letter, which depends on the scenery style; the code
 * and a letter then make the piece name. Small maps written as rows of characters stand in for
 * whole floors, with # for wall, . for room and + for corridor.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dungeon/field/FieldScenery.h"
#include "tests/dungeon/floor/FloorTestSupport.h"

namespace {

// The first row sets the width, so rows must not be empty and all rows need the same length.
std::unique_ptr<RogueMap> MapOf(const std::vector<std::string>& rows)
{
    auto map = std::make_unique<RogueMap>();
    map->tileWidth = static_cast<int32_t>(rows[0].size());
    map->tileHeight = static_cast<int32_t>(rows.size());
    map->tiles = TilesFromRows(rows);
    return map;
}

// A wall or floor code carries no letter, since its variant is drawn separately; a corridor's
// letter is part of the code because it depends on the neighbours.
SceneryCode Wall(int number) { return {false, number, 0}; }
SceneryCode Corridor(int number, char letter) { return {true, number, letter}; }

// The code of the centre cell of a 3 x 3 neighbourhood, in each style.
TEST(FieldSceneryTest, WallsTakeTheFirstMatchingRowOfTheWallTable)
{
    // The order of the table decides when several rows fit. In ###/.##/.## the left side and the
    // lower left corner are open: the result is 6, although that corner alone gives 3.
    const struct {
        std::vector<std::string> rows;
        int plain, piece;
    } kCases[] = {
        {{"###", "###", "##."}, 1, 1},   // only the lower right corner open
        {{"###", "###", ".##"}, 3, 3},
        {{"##.", "###", "###"}, 7, 7},
        {{".##", "##.", "###"}, 9, 9},   // upper left corner open and right open: 9 before 4
        {{".##", "###", "###"}, 14, 14}, // the corner alone without R: nothing
        {{"###", "##.", "#.."}, 10, 10},
        {{"###", ".##", "..#"}, 11, 11},
        {{"#.#", "##.", "###"}, 12, 12},
        {{"##.", ".##", "###"}, 7, 7},   // the corner row comes before L open
        {{"###", ".##", ".##"}, 6, 6},
        {{"###", "###", "#.#"}, 2, 2},
        {{"#.#", "###", "###"}, 8, 8},
        {{"###", "###", "###"}, 14, 14},
        // Corridors are open to the plain style's walls, closed to the piece style's.
        {{"###", "##+", "###"}, 4, 14},
    };
    for (const auto& c : kCases) {
        const auto owned = MapOf(c.rows);
        RogueMap& map = *owned;
        SCOPED_TRACE(c.rows[0] + "/" + c.rows[1] + "/" + c.rows[2]);
        EXPECT_EQ(CellSceneryCode(map, 1, 1, SceneryStyle::kPlain), Wall(c.plain));
        EXPECT_EQ(CellSceneryCode(map, 1, 1, SceneryStyle::kPiece), Wall(c.piece));
        // The room style ignores the neighbours, so each of these walls gets 14, the number the
        // other styles use for a wall with no matching opening.
        EXPECT_EQ(CellSceneryCode(map, 1, 1, SceneryStyle::kRoom), Wall(14));
    }
}

TEST(FieldSceneryTest, CorridorsTakeThePieceOfTheirOpenSides)
{
    // Number 1 runs across, 2 up and down, 3 is a bend and 4 a junction of three. Letters tell the
    // directions apart or, on straight pieces, which end meets a room. Crossings, dead ends and
    // isolated cells share 5a.
    const struct {
        std::vector<std::string> rows;
        SceneryCode piece;
    } kCases[] = {
        {{"###", "+++", "###"}, Corridor(1, 'a')},
        {{"###", ".++", "###"}, Corridor(1, 'b')},
        {{"###", ".+.", "###"}, Corridor(1, 'b')}, // the left room wins
        {{"###", "++.", "###"}, Corridor(1, 'c')},
        {{"#+#", "#+#", "#+#"}, Corridor(2, 'a')},
        {{"#.#", "#+#", "#+#"}, Corridor(2, 'b')},
        {{"#+#", "#+#", "#.#"}, Corridor(2, 'c')},
        {{"###", "#++", "#+#"}, Corridor(3, 'a')},
        {{"###", "++#", "#+#"}, Corridor(3, 'b')},
        {{"#+#", "#++", "###"}, Corridor(3, 'c')},
        {{"#+#", "++#", "###"}, Corridor(3, 'd')},
        {{"#+#", "++#", "#+#"}, Corridor(4, 'a')},
        {{"#+#", "#++", "#+#"}, Corridor(4, 'b')},
        {{"###", "+++", "#+#"}, Corridor(4, 'c')},
        {{"#+#", "+++", "###"}, Corridor(4, 'd')},
        {{"#+#", "+++", "#+#"}, Corridor(5, 'a')}, // a crossing has no piece of its own
        {{"###", "#++", "###"}, Corridor(5, 'a')},
        {{"###", "#+#", "###"}, Corridor(5, 'a')},
    };
    for (const auto& c : kCases) {
        const auto owned = MapOf(c.rows);
        RogueMap& map = *owned;
        SCOPED_TRACE(c.rows[0] + "/" + c.rows[1] + "/" + c.rows[2]);
        EXPECT_EQ(CellSceneryCode(map, 1, 1, SceneryStyle::kPiece), c.piece);
        EXPECT_EQ(CellSceneryCode(map, 1, 1, SceneryStyle::kRoom), Corridor(5, 'a'));
        // The plain style draws a corridor as ordinary floor, with the same code as a room cell.
        EXPECT_EQ(CellSceneryCode(map, 1, 1, SceneryStyle::kPlain), Wall(5));
    }
}

TEST(FieldSceneryTest, RoomsAreFloorAndTheRingOutsideIsRock)
{
    const auto owned = MapOf({"#.", ".."});
    RogueMap& map = *owned;
    for (SceneryStyle style : {SceneryStyle::kPlain, SceneryStyle::kRoom, SceneryStyle::kPiece}) {
        EXPECT_EQ(CellSceneryCode(map, 1, 1, style), Wall(5));
        // Points far outside are asked for as well as the adjoining ring, so the lookup must not
        // index the tiles with them.
        for (const RoguePoint outside : {RoguePoint{-1, 0}, RoguePoint{2, 1}, RoguePoint{0, -5}, RoguePoint{6, 6}})
            EXPECT_EQ(CellSceneryCode(map, outside.x, outside.y, style), Wall(14));
    }
    // Beyond the edge counts as closed: open below, this wall would be 10.
    const auto edgeMap = MapOf({"..", "#."});
    RogueMap& edge = *edgeMap;
    // Above and right are open, while left and below lie outside the map, so this matches the
    // #.#/##./### case of the wall table.
    EXPECT_EQ(CellSceneryCode(edge, 0, 1, SceneryStyle::kPiece), Wall(12));
}

TEST(FieldSceneryTest, VariantAComesUpHalfTheTimePlusItsShareOfTheOtherHalf)
{
    SeededRandom seeded(11);
    // With 40000 draws the standard deviation of the share is at most about 0.0025, so the
    // tolerance of 0.01 leaves roughly four of them.
    constexpr int kDraws = 40000;
    for (int count : {1, 2, 3, 5}) {
        int a = 0;
        for (int i = 0; i < kDraws; ++i) {
            const char letter = DrawSceneryVariant(count);
            ASSERT_GE(letter, 'a');
            ASSERT_LT(letter, 'a' + count);
            a += letter == 'a';
        }
        // For two variants this gives 0.75, for five 0.6, and for a single one 1, as there is no
        // other letter to draw.
        const double expected = 0.5 + 0.5 / count;
        EXPECT_NEAR(static_cast<double>(a) / kDraws, expected, 0.01) << count;
    }
}

TEST(FieldSceneryTest, PieceNamesCarryTheirNumberAndLetter)
{
    // Numbers are padded to two digits, and corridor pieces carry bg before theirs, so wall 3 and
    // corridor 3 cannot share a name.
    EXPECT_EQ(SceneryPieceName("map01", Wall(5), 'a'), "map01_05a");
    EXPECT_EQ(SceneryPieceName("map01", Wall(14), 'b'), "map01_14b");
    EXPECT_EQ(SceneryPieceName("map01", Corridor(3, 'c'), 'c'), "map01_bg03c");
}

} // namespace
