/*
 * Checks the battle message formatter with its codes and random insertions, the width count, the
 * laughter tail, and small queries on equipment, money and shortcuts. Worn ornaments switch the
 * jokes on, so each test first sets who wears what through Wear, or wears nothing to get plain
 * text. Random results are tested over many seeds, either for a limit that must hold each time or
 * for a count within wide bounds.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "dungeon/PartyQueries.h"
#include "dungeon/message/BattleMessage.h"
#include "gamedata/BtData.h"
#include "script/ScriptConstants.h"
#include "tests/dungeon/floor/FloorTestSupport.h"

namespace {

ITEMINFO Kind(int32_t id, int32_t type)
{
    ITEMINFO kind;
    // Fields not set below stay zero.
    std::memset(&kind, 0, sizeof kind);
    kind.id = id;
    kind.type = type;
    kind.maxCount = 1;
    return kind;
}

// A party whose characters wear the given items (race 10 the first, 20 the
// second, 30 the third).
class BattleHelpers : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_BtData = CBtData();
        g_BtData.player.race = 10;
        for (int32_t id : {ORNAMENT_W, ORNAMENT_DIRTY, ORNAMENT_SISTER, ORNAMENT_MUSICBOX, ORNAMENT_MIO,
                           ORNAMENT_DISK})
            g_BtData.items.push_back(Kind(id, ITEMTYPE_ORNAMENT));
        for (int32_t id : {SWORD_MIO, SWORD_SHINKEN, SWORD_MITAMA})
            g_BtData.items.push_back(Kind(id, ITEMTYPE_WEAPON));
        for (int32_t id : {ARMOR_MIO, ARMOR_HERO})
            g_BtData.items.push_back(Kind(id, ITEMTYPE_ARMOR));
        g_BtData.items.push_back(Kind(5000, ITEMTYPE_FOOD));
    }
    void TearDown() override { g_BtData = CBtData(); }

    // Hands the items out in turn: index 0 to race 10, 1 to race 20, 2 to race 30, index 3 to race
    // 10 again. Calls add to the tools already there.
    void Wear(std::vector<int32_t> ids)
    {
        static constexpr uint32_t kMarks[] = {kItemEquipped10, kItemEquipped20, kItemEquipped30};
        for (size_t i = 0; i < ids.size(); ++i)
            g_BtData.tools.push_back({ids[i], kMarks[i % 3], 1, 0, {}, 0.0});
    }
};

TEST_F(BattleHelpers, NormalModeRemovesAllMarkupWithoutDrawing)
{
    SeededRandom random(9);
    // A copy of the generator's state; an unchanged w afterwards shows that nothing was drawn.
    const CRandom before = g_Random;
    struct Case {
        const char* format;
        std::string expected;
    } cases[] = {
        {"$0A/B@c", "AB"},
        {"$0%s を/置いた%s@c", "剣 を置いたｗ"},
        {"@b\x20" "x@", "x"},     // "@b" takes its index byte; a trailing "@" ends the pass
        {"a$", "a"},              // a trailing "$" consumes nothing after it
        {"@b", ""},
        {"\x83\x40/\x83\x40", "\x83\x40\x83\x40"}, // ァ's trail byte is no "@"
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatBattleMessage(c.format, "剣", "ｗ"), c.expected) << c.format;
    EXPECT_EQ(g_Random.w, before.w) << "no ornament, no draw";
    EXPECT_STREQ(BattleMessageTail(1, 3, "-"), "-");
    EXPECT_EQ(g_Random.w, before.w);
}

TEST_F(BattleHelpers, JokeLinesStayWithin68Columns)
{
    Wear({ORNAMENT_SISTER, ORNAMENT_DIRTY, ORNAMENT_MIO});
    // 64 columns leave room for 4 more and 68 for none, so the first line can take only short
    // insertions and the second must come out unchanged.
    const std::string wide(64, 'x');
    const std::string full(68, 'x');
    int hiddenGotSome = 0;
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        SeededRandom random(seed);
        const std::string line = FormatBattleMessage("$0$1%s は/%s を/覚えた@a@c@f@g@o@z@b\x17", "ア", "イ");
        EXPECT_LE(GetTextWidth(line.c_str()), 68) << line;
        const std::string longLine = FormatBattleMessage("%s/@c@d", wide.c_str());
        EXPECT_LE(GetTextWidth(longLine.c_str()), 68) << longLine;
        EXPECT_EQ(std::string(FormatBattleMessage("%s$0/@c/", full.c_str())), full) << "a full line gets nothing";
        // Text after a "$" code up to the next double-byte character is not
        // counted, so such a line still takes insertions.
        hiddenGotSome += std::string(FormatBattleMessage("$1%s@c", full.c_str())) != full;
    }
    EXPECT_GT(hiddenGotSome, 0);
}

TEST_F(BattleHelpers, BadPhraseIndexInsertsNothing)
{
    Wear({ORNAMENT_SISTER});
    for (uint32_t seed = 1; seed <= 50; ++seed) {
        SeededRandom random(seed);
        // The literal is split because b is a hex digit and would otherwise join the escape before
        // it. A phrase inserted at the code would stand between a and b, so the first two bytes
        // tell.
        EXPECT_EQ(std::string(FormatBattleMessage("a@b\x01" "b")).substr(0, 2), "ab") << seed;
        EXPECT_EQ(std::string(FormatBattleMessage("a@b\xFF" "b")).substr(0, 2), "ab") << seed;
    }
}

TEST_F(BattleHelpers, TextWidthCountsWhatIsShown)
{
    // Codes, slashes and bracketed tags take no width: in the third case only ア (2) and b (1)
    // count. An unclosed bracket hides the rest of the text.
    struct Case {
        const char* text;
        int width;
    } cases[] = {{"abc", 3}, {"ア", 2}, {"$0ア@cb", 3}, {"[ff0000]赤[]/x", 3}, {"[unclosed", 0}, {"", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(GetTextWidth(c.text), c.width) << c.text;
}

TEST_F(BattleHelpers, LaughterTailWhileTheOrnamentIsWorn)
{
    Wear({ORNAMENT_W});
    for (uint32_t seed = 1; seed <= 100; ++seed) {
        SeededRandom random(seed);
        const std::string tail = BattleMessageTail(1, 2, "-");
        EXPECT_TRUE(tail == "ｗ" || tail == "ｗｗ") << "two or fewer never grow into a phrase";
    }
    int phrases = 0;
    for (uint32_t seed = 1; seed <= 400; ++seed) {
        SeededRandom random(seed);
        const std::string tail = BattleMessageTail(8, 8, "-");
        // Eight ｗ at two bytes each make 16, so a longer tail must have grown into a phrase. The
        // bounds below allow this for 30 to 70 percent of the 400 seeds.
        phrases += tail.size() > 16;
    }
    EXPECT_GT(phrases, 120);
    EXPECT_LT(phrases, 280);
    SeededRandom random(1);
    // A negative maximum gives an empty tail, not the fallback "-" that is returned when the
    // ornament is not worn.
    EXPECT_EQ(std::string(BattleMessageTail(INT_MIN, -5, "-")), "");
    EXPECT_LE(std::string(BattleMessageTail(INT_MAX, INT_MAX, "-")).size(), 1024u);
}

TEST_F(BattleHelpers, EquipmentQueriesMoneyAndShortcuts)
{
    Wear({SWORD_SHINKEN, ORNAMENT_MIO, ARMOR_MIO});
    EXPECT_TRUE(IsEquipped(SWORD_SHINKEN));
    EXPECT_FALSE(IsEquipped(ORNAMENT_MIO)) << "worn by race 20, not the player";
    EXPECT_TRUE(IsEquippedByAny(ORNAMENT_MIO));
    EXPECT_FALSE(HasShinkenSet());
    // The sword on race 10 was not enough for the set; the disk on the same race completes it.
    g_BtData.tools.push_back({ORNAMENT_DISK, kItemEquipped10, 1, 0, {}, 0.0});
    EXPECT_TRUE(HasShinkenSet());
    EXPECT_FALSE(HasHeroSet());
    EXPECT_EQ(GetCostumeItem(), 0) << "the costume armour is on race 30";
    g_BtData.tools.push_back({SWORD_MIO, 0, 1, 0, {}, 0.0});
    // Three from Wear, the disk and a sword nobody wears: tools count whether worn or not.
    EXPECT_EQ(CountToolItems(), 5);
    EXPECT_TRUE(IsCostumeItem(SWORD_LEVATEINN));
    EXPECT_FALSE(IsCostumeItem(SWORD_SHINKEN));

    // Money stays within 0 and 99999999 even where the plain sum does not fit in 32 bits, as with
    // 99999990 + 2147483647.
    struct Money {
        int32_t start, add, expected;
    } money[] = {{10, INT_MIN, 0}, {99999990, INT_MAX, 99999999}, {5, 7, 12}};
    for (const Money& m : money) {
        g_BtData.money = m.start;
        AddMoney(m.add);
        EXPECT_EQ(g_BtData.money, m.expected);
    }
    g_BtData.shortcuts[4] = 5000;
    EXPECT_EQ(FindShortcut(5000), 4);
    EXPECT_EQ(FindShortcut(1), -1);
    EXPECT_TRUE(IsEaterRace(RACE_PRETA));
    EXPECT_FALSE(IsEaterRace(10));
    EXPECT_TRUE(IsConsumable(g_BtData.FindItemInfo(5000)));
    EXPECT_FALSE(IsConsumable(g_BtData.FindItemInfo(ORNAMENT_W)));
    EXPECT_FALSE(IsConsumable(nullptr));
}

TEST_F(BattleHelpers, RandomMarksComeFromTheirLists)
{
    SeededRandom random(4);
    const std::vector<std::string> five = {"☆", "♪", "～", "…", "　"};
    const std::vector<std::string> six = {"☆", "♪", "～", "…", "！", ""};
    // Checks only that a mark is from its list; 50 draws need not produce all of them. The second
    // list includes the empty string, so RandomMark6 may give no mark.
    for (int i = 0; i < 50; ++i) {
        EXPECT_NE(std::find(five.begin(), five.end(), RandomMark5()), five.end());
        EXPECT_NE(std::find(six.begin(), six.end(), RandomMark6()), six.end());
    }
}

} // namespace
