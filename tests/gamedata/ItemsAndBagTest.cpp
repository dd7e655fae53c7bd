/*
 * Exercises the life of items in the bag and the storehouse: creating, normalizing, sorting,
 * identifying, adding, taking, equipping, stealing and losing them. The tests put items straight
 * into the global g_BtData, run an operation through its methods or the BTL_ functions, and
 * compare ids, counts and flags. Kind gives the writable record of an item kind, and several
 * operations read that record as well as the item, so whether a kind is changed before or after an
 * item is made can matter. The fake dungeon supplies the items lying on the map.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/system/Random.h"
#include "gamedata/PartyFunctions.h"
#include "tests/gamedata/PartyFixture.h"

namespace {

using ItemsAndBagTest = PartyFixture;

// Lists the stack sizes in order, so one comparison covers the number of entries, their sizes and
// their places.
std::vector<int32_t> Counts(const std::vector<BtItem>& list)
{
    std::vector<int32_t> counts;
    for (const BtItem& item : list)
        counts.push_back(item.count);
    return counts;
}

TEST_F(ItemsAndBagTest, NewItemsAreCappedByTheirKind)
{
    Kind(kRiceBall).refine = 2;
    BtItem item{};
    // Five pieces are asked for and the kind's maximum of 3 caps them. The refine ends at the 2
    // set on the kind above.
    ASSERT_TRUE(item.InitItem(kRiceBall, 0x80, 4, 5));
    EXPECT_EQ(item.count, 3);
    EXPECT_EQ(item.refine, 2);
    EXPECT_EQ(item.flags, 0x80u | 0x4 | 0x40);

    BtItem unknown{};
    EXPECT_FALSE(unknown.InitItem(9999, 0, 0, 1));
    EXPECT_EQ(unknown.id, 0);
    // An unknown id leaves no usable item, so none of the three ways of adding may store an entry
    // for it.
    BTL_AddItem(9999, 1);
    BTL_AddEquipment(9999, 0, true);
    BTL_AddStoreItem(9999, 1);
    EXPECT_TRUE(g_BtData.tools.empty());
    EXPECT_TRUE(g_BtData.store.empty());
    EXPECT_TRUE(log.Contains("InitItem: no item kind has the id 9999."));
}

TEST_F(ItemsAndBagTest, NormalizingFollowsTheKind)
{
    struct Case {
        const char* name;
        int32_t id;
        uint32_t flags;
        int32_t refine;
        int32_t expectedRefine;
        int32_t expectedSlot1;
    };
    const Case cases[] = {
        {"1260 keeps its own slot 1", kOwnSlotSword, 0, 0, 0, 7},
        {"other kinds take slot 1 from the kind", kPlainSword, 0, 0, 0, 101},
        {"corrosion-proof with refine field 0: no negative refine", kPlainSword, 0x100, -2, 0, 101},
        {"refine field 99 keeps -2", kSword, 0x100, -2, -2, 0},
    };
    for (const Case& c : cases) {
        BtItem item{};
        item.id = c.id;
        item.flags = c.flags | 0xFF; // the low byte comes from the kind
        item.refine = c.refine;
        // The value 0.9 must not survive: all four cases expect Normalize to bring it to 0.3.
        item.attrs[0] = {1, 0.9};
        // Code 7 tells the outcomes apart: kOwnSlotSword keeps it, kPlainSword gets 101 and kSword
        // gets 0.
        item.attrs[1] = {7, 0.1};
        item.Normalize();
        EXPECT_EQ(item.refine, c.expectedRefine) << c.name;
        EXPECT_EQ(item.attrs[1].code, c.expectedSlot1) << c.name;
        const double value = item.attrs[0].value;
        EXPECT_EQ(value, 0.3) << c.name;
        EXPECT_EQ(item.flags & 0xFF, Kind(c.id).flags & 0xFF) << c.name;
    }
}

TEST_F(ItemsAndBagTest, SortKeysPutEquipmentFirstAndUnknownKindsAfterTheirBlock)
{
    BtItem a = Item(kSword, 1, 0x800);
    a.id = 1005;
    BtItem b = a;
    b.id = 1999;
    // Both ids give 1 when divided by 1000, so the two unidentified items share the last key of
    // block 1, 39999999. The identified id 1999 starts at 1999 * 20000 = 39980000, which still
    // sorts before it. Equal keys also mean that the place in a sorted bag does not tell which
    // unknown kind an item is.
    EXPECT_EQ(ItemSortKey(a), 1 * 20000000 + 19999999);
    EXPECT_EQ(ItemSortKey(a), ItemSortKey(b));
    const BtItem worn = Item(kSword, 1, kItemEquipped10);
    const BtItem other = Item(kSword, 1, kItemEquipped20);
    // Smaller keys come first, so the order is the sword marked 10, the one marked 20, then the
    // loose one.
    EXPECT_LT(ItemSortKey(worn), ItemSortKey(other));
    EXPECT_LT(ItemSortKey(other), ItemSortKey(Item(kSword)));
}

TEST_F(ItemsAndBagTest, SortKeysOfIdsAndRefinesFromASaveStopAtTheInt32Limits)
{
    struct Case {
        const char* name;
        int32_t id;
        uint32_t flags;
        int32_t refine;
        int32_t expected;
    };
    // Block 106 ends at 2139999999, below the int32 limit of 2147483647, while block 107 would end
    // at 2159999999, so 106999 is the last unidentified id with a key of its own. For identified
    // items 107374 * 20000 = 2147480000 leaves room for only 3647 more, which a refine of 10000
    // exceeds.
    const Case cases[] = {
        {"unidentified, the last block that fits", 106999, kItemUnidentified, 0, 106 * 20000000 + 19999999},
        {"unidentified, past the top", 107000, kItemUnidentified, 0, INT32_MAX},
        {"unidentified, the highest id", INT32_MAX, kItemUnidentified, 0, INT32_MAX},
        {"unidentified, the lowest id", INT32_MIN, kItemUnidentified, 0, INT32_MIN},
        {"identified, the last id that fits", 107374, 0, 0, 107374 * 20000},
        {"identified, refined past the top", 107374, 0, 10000, INT32_MAX},
        {"the highest refine", kSword, 0, INT32_MAX, INT32_MAX},
        {"the lowest refine, worn by all three", kSword, kItemEquipMarks, INT32_MIN, INT32_MIN},
    };
    for (const Case& c : cases) {
        BtItem item = Item(kSword, 1, c.flags);
        // The item is made from a kind in the table and gets its id afterwards, so ids that belong
        // to no kind can be tried.
        item.id = c.id;
        item.refine = c.refine;
        EXPECT_EQ(ItemSortKey(item), c.expected) << c.name;
    }

    // Tidied, an unknown kind from a damaged save goes after the equipment,
    // not before it, as a key that wrapped around would put it.
    BtItem stray = Item(kSword, 1, kItemUnidentified);
    // This id falls in block 2000, and 2000 * 20000000 is far past int32, so the key is held at
    // INT32_MAX and the item goes last.
    stray.id = 2000000;
    g_BtData.tools = {stray, Item(kSword), Item(kSword, 1, kItemEquipped10)};
    g_BtData.SortTools();
    std::vector<int32_t> ids;
    for (const BtItem& item : g_BtData.tools)
        ids.push_back(item.id);
    EXPECT_EQ(ids, (std::vector<int32_t>{kSword, kSword, 2000000}));
    // The ids cannot tell the two swords apart; the mark shows that the worn one came first.
    EXPECT_TRUE(g_BtData.tools[0].Has(kItemEquipped10));
}

TEST_F(ItemsAndBagTest, CountsFromASaveAtTheInt32LimitsAreCountedAndTidiedWithoutOverflow)
{
    g_BtData.tools = {Item(kRiceBall, INT32_MAX), Item(kRiceBall, INT32_MAX)};
    // The true sum of the two stacks is 4294967294, so the count has to stop at the limit.
    EXPECT_EQ(g_BtData.CountToolItem(kRiceBall, false), INT32_MAX);
    g_BtData.tools = {Item(kRiceBall, INT32_MIN), Item(kRiceBall, INT32_MIN)};
    // One stack alone has 3 - INT32_MIN = 2147483651 places free, which is already more than an
    // int32 holds.
    EXPECT_EQ(g_BtData.GetToolSpace(kRiceBall, false), INT32_MAX) << "two stacks far below their maximum of 3";
    g_BtData.SortTools(); // the first stack takes the second's pieces, held at the limit
    EXPECT_EQ(Counts(g_BtData.tools), (std::vector<int32_t>{INT32_MIN}));
    g_BtData.tools = {Item(kRiceBall, INT32_MIN)};
    // Both pieces join the stack that is there, so no second entry appears.
    EXPECT_EQ(g_BtData.AddToolItem(Item(kRiceBall, 2)), 2);
    EXPECT_EQ(Counts(g_BtData.tools), (std::vector<int32_t>{INT32_MIN + 2}));
}

TEST_F(ItemsAndBagTest, IdentifyingAWeaponLeavesOtherCopiesInTheBagUnknown)
{
    Kind(kSword).flags |= kItemUnidentified;
    Kind(kRiceBall).flags |= kItemUnidentified;
    // The kind's flag and unidentifiedIds record the same fact, so a test that sets one by hand
    // must set the other. IdentifyItem has to clear both.
    g_BtData.unidentifiedIds = {kRiceBall, kSword};
    // Entries 2 and 5 are swords and the other four are rice balls.
    for (int i = 0; i < 6; ++i)
        g_BtData.tools.push_back(Item(i == 2 || i == 5 ? kSword : kRiceBall, 1, kItemUnidentified));
    dungeon.mapItems = {Item(kRiceBall, 1, kItemUnidentified), Item(kSword, 1, kItemUnidentified)};

    // For a weapon the kind becomes known, but only the chosen piece does. The sword in entry 5
    // and the one on the map keep their own flag.
    g_BtData.IdentifyItem(2);
    EXPECT_FALSE(g_BtData.tools[2].IsUnidentified());
    EXPECT_TRUE(g_BtData.tools[5].IsUnidentified());
    EXPECT_EQ(Kind(kSword).flags & kItemUnidentified, 0u);
    EXPECT_EQ(g_BtData.unidentifiedIds, std::vector<int32_t>{kRiceBall});
    EXPECT_TRUE(dungeon.mapItems[1].IsUnidentified()) << "weapons on the map stay unknown";

    // For food, one identified piece makes all the others known, in the bag and on the map.
    g_BtData.IdentifyItem(0);
    for (int i : {0, 1, 3, 4})
        EXPECT_FALSE(g_BtData.tools[i].IsUnidentified()) << i;
    EXPECT_FALSE(dungeon.mapItems[0].IsUnidentified());
}

TEST_F(ItemsAndBagTest, AddingFillsIdentifiedStacksThenAppends)
{
    g_BtData.tools = {Item(kRiceBall, 1, kItemUnidentified), Item(kRiceBall, 2)};
    // The identified stack of 2 takes one piece to reach its maximum of 3. The other four are
    // appended as a stack of 3 and a stack of 1.
    EXPECT_EQ(g_BtData.AddToolItem(Item(kRiceBall, 5)), 5);
    EXPECT_EQ(Counts(g_BtData.tools), (std::vector<int32_t>{1, 3, 3, 1})) << "the unknown stack is left alone";
    g_BtData.maxTool = 4;
    // All four entries are in use, so no stack can be appended. Only the last one has room, 3 - 1
    // = 2, and the result is the number of pieces taken, not the number left over.
    EXPECT_EQ(g_BtData.AddToolItem(Item(kRiceBall, 4)), 2) << "the bag takes only what fits";
}

TEST_F(ItemsAndBagTest, TakingClampsToTheStackAndAnIndexOutsideChangesNothing)
{
    g_BtData.tools = {Item(kRiceBall, 2, kItemEquipped10)};
    BtItem taken = g_BtData.TakeToolItem(0, 5);
    EXPECT_EQ(taken.count, 2) << "no pieces that never existed";
    // The piece was worn in the bag, and the mark must not go with it once it is taken out.
    EXPECT_EQ(taken.flags & kItemEquipMarks, 0u);
    EXPECT_TRUE(g_BtData.tools.empty());

    g_BtData.tools = {Item(kSword)};
    const std::vector<BtItem> before = g_BtData.tools;
    // An item with id 0 is the answer for an index outside the bag, so callers can test the id.
    EXPECT_EQ(g_BtData.TakeToolItem(3, 1).id, 0);
    EXPECT_EQ(g_BtData.EquipTool(7).id, 0);
    EXPECT_EQ(g_BtData.ThrowTool(7, true).id, 0);
    double values[7];
    EXPECT_FALSE(g_BtData.PreviewEquipStatus(7, values));
    ASSERT_EQ(g_BtData.tools.size(), 1u);
    EXPECT_EQ(g_BtData.tools[0].flags, before[0].flags);
    EXPECT_TRUE(log.Contains("bag entry 7 is past the bag's 1 entries"));
}

TEST_F(ItemsAndBagTest, MovingTheBagToTheStorehouseIsAllOrNothing)
{
    BTL_AddItem(kSword, 1);
    BTL_AddItem(kArmour, 1);
    BTL_AddItem(kRing, 1);
    g_BtData.maxStore = 2;
    // Two of the three entries would fit, but none may move, or the bag would be split between
    // both places.
    EXPECT_FALSE(BTL_ToolToStore());
    EXPECT_EQ(g_BtData.tools.size(), 3u);
    EXPECT_TRUE(g_BtData.store.empty());
    g_BtData.maxStore = 3;
    EXPECT_TRUE(BTL_ToolToStore());
    EXPECT_TRUE(g_BtData.tools.empty());
    EXPECT_EQ(BTL_GetStoreCount(), 3);

    g_BtData.maxStore = 3;
    // The storehouse holds 3 of 3 entries. Seven cards are cut to the kind's maximum of 5, and the
    // limit goes up to 4 to take them.
    BTL_AddStoreItem(kCard, 7);
    EXPECT_EQ(g_BtData.maxStore, 4) << "a full storehouse grows by one";
    EXPECT_EQ(BTL_GetItemCount(kCard), 5);
}

TEST_F(ItemsAndBagTest, ThievesWeighOrnamentsByHowTheyAreWorn)
{
    g_BtData.tools = {Item(kRing, 1, kItemEquipped10 | kItemCursed)};
    BtItem stolen{};
    EXPECT_FALSE(g_BtData.StealTool(&stolen)) << "a cursed ring on the finger stays";

    // The generator is shared by the whole program, so its state is copied here and put back after
    // the loop; the fixed seed then does not reach later tests.
    const CRandom saved = g_Random;
    g_Random = CRandom{123456789, 362436069, 521288629, 88675123}; // the same draws every run
    int picks[2] = {0, 0};
    const BtItem loose = Item(kRing);
    const BtItem worn = Item(kRing, 1, kItemEquipped10);
    for (int i = 0; i < 3000; ++i) {
        // Each round starts again from one loose and one worn ring, because a theft removes one of
        // them.
        g_BtData.tools = {loose, worn};
        ASSERT_TRUE(g_BtData.StealTool(&stolen));
        // The ring left behind tells which one went: if the worn one is still there, the loose one
        // was stolen and picks[0] counts it.
        ++picks[g_BtData.tools[0].Has(kItemEquipped10) ? 0 : 1];
    }
    g_Random = saved;
    // With weights 10 and 20, about 1000 of the 3000 draws should take the loose ring and 2000 the
    // worn one, a ratio of 2.
    EXPECT_NEAR(static_cast<double>(picks[1]) / picks[0], 2.0, 0.25) << "weights 10 and 20";
    EXPECT_EQ(stolen.flags & kItemEquipMarks, 0u);
}

TEST_F(ItemsAndBagTest, ThrowingTheSpearThatReturnsKeepsItsCount)
{
    // The return is tied to the id 2270. The table needs a kind with that id before Item is asked
    // for one, so the sword's record is renumbered.
    Kind(kSword).id = 2270;
    g_BtData.tools = {Item(2270, 1), Item(kRiceBall, 1)};
    EXPECT_EQ(g_BtData.ThrowTool(0, false).count, 1);
    // The spear stayed in entry 0, so the rice ball is still at index 1.
    EXPECT_EQ(g_BtData.ThrowTool(1, false).id, kRiceBall);
    ASSERT_EQ(g_BtData.tools.size(), 1u);
    EXPECT_EQ(g_BtData.tools[0].id, 2270);
}

TEST_F(ItemsAndBagTest, TidyingMergesIdentifiedStacksAndSorts)
{
    g_BtData.tools = {Item(kRiceBall, 1), Item(kSword), Item(kRiceBall, 2, kItemUnidentified), Item(kRiceBall, 1),
                      Item(kRiceBall, 2)};
    // The identified rice balls, 1 + 1 + 2 = 4, become a stack of 3 and a stack of 1. The
    // unidentified stack of 2 is not merged, which would reveal its kind, and sorts last because
    // its key lies at the end of its block.
    g_BtData.SortTools();
    std::vector<int32_t> ids;
    for (const BtItem& item : g_BtData.tools)
        ids.push_back(item.id);
    EXPECT_EQ(ids, (std::vector<int32_t>{kSword, kRiceBall, kRiceBall, kRiceBall}));
    EXPECT_EQ(Counts(g_BtData.tools), (std::vector<int32_t>{1, 3, 1, 2}));
}

} // namespace

namespace {

TEST_F(ItemsAndBagTest, EquippingMovesTheMarkAndCursesWithTheKind)
{
    g_BtData.tools = {Item(kSword, 1, kItemEquipped10), Item(kSword, 1, kItemEquipped20), Item(kArmour)};
    // The flag is set on the kind after the armour was made, so the piece itself is not cursed
    // until EquipTool(2) puts it on.
    Kind(kArmour).flags |= kItemCursed; // every piece is cursed once worn
    g_BtData.EquipTool(1);
    EXPECT_EQ(g_BtData.tools[0].flags & kItemEquipMarks, 0u) << "the other sword comes off";
    EXPECT_EQ(g_BtData.tools[1].flags & kItemEquipMarks, kItemEquipped10) << "the sword changes hands";
    // The base is 10 and the one sword now worn adds 5. A sword left marked by mistake would count
    // as well.
    EXPECT_EQ(Stat(g_BtData.player, kStatAttack), 10 + 5);

    EXPECT_FALSE(g_BtData.tools[2].Has(kItemCursed));
    g_BtData.EquipTool(2);
    EXPECT_TRUE(g_BtData.tools[2].Has(kItemCursed));
    EXPECT_TRUE(g_BtData.IsEquipCursed(2));

    g_BtData.EquipTool(1);
    EXPECT_EQ(g_BtData.tools[1].flags & kItemEquipMarks, 0u) << "equipping again takes it off";
    EXPECT_EQ(Stat(g_BtData.player, kStatAttack), 10);

    double preview[7];
    ASSERT_TRUE(g_BtData.PreviewEquipStatus(0, preview));
    // Entry 0 is a loose sword, so the preview is 10 + 5 while the player stays at 10.
    EXPECT_EQ(preview[kStatAttack], 15);
    EXPECT_EQ(Stat(g_BtData.player, kStatAttack), 10) << "a preview changes nothing";
    EXPECT_EQ(g_BtData.tools[0].flags & kItemEquipMarks, 0u);
}

TEST_F(ItemsAndBagTest, SubtractingAndLosingTakeWholePiecesAcrossStacks)
{
    g_BtData.tools = {Item(kRiceBall, 3), Item(kSword), Item(kRiceBall, 2)};
    // Four pieces are more than any one stack holds, so the loss runs over both, 5 - 4 = 1. The
    // sword between them is skipped.
    BTL_SubItem(kRiceBall, 4);
    EXPECT_EQ(BTL_GetToolItemCount(kRiceBall), 1);
    BTL_SubItem(kRiceBall, -1);
    EXPECT_EQ(BTL_GetToolItemCount(kRiceBall), 0);

    dungeon.playerUnit = g_BtData.player;
    g_BtData.tools = {Item(kRiceBall, 2), Item(kRiceBall, 1, kItemProtected), Item(kRiceBall, 1, kItemEquipped10)};
    // The loose stack of 2 goes whole, leaving the two single pieces.
    BTL_LostItem(false);
    EXPECT_EQ(Counts(g_BtData.tools), (std::vector<int32_t>{1, 1})) << "protected and worn pieces stay";
    // With true, one of those two goes as well.
    BTL_LostItem(true);
    EXPECT_EQ(Counts(g_BtData.tools), (std::vector<int32_t>{1}));
}

TEST_F(ItemsAndBagTest, ANewRunHidesSomeKindsAndResettingShowsThemAll)
{
    g_BtData.SetQuestionItems();
    EXPECT_NE(Kind(kRiceBall).flags & kItemUnidentified, 0u) << "food is always unknown";
    EXPECT_EQ(Kind(kCard).flags & kItemUnidentified, 0u) << "cards never are";
    // No fixed set of hidden kinds is expected beyond the two checks above. Whichever kinds are
    // hidden, an id must be in the list exactly when its kind carries the flag.
    for (const ITEMINFO& kind : g_BtData.items) {
        const bool listed = std::find(g_BtData.unidentifiedIds.begin(), g_BtData.unidentifiedIds.end(), kind.id) !=
                            g_BtData.unidentifiedIds.end();
        EXPECT_EQ(listed, (kind.flags & kItemUnidentified) != 0) << kind.id;
    }
    g_BtData.tools = {Item(kRiceBall, 1, kItemUnidentified | kItemCursed)};
    // The reset must reach the pieces in the bag as well as the kinds, and it lifts curses too.
    BTL_ResetItem();
    EXPECT_TRUE(g_BtData.unidentifiedIds.empty());
    EXPECT_EQ(g_BtData.tools[0].flags & (kItemUnidentified | kItemCursed), 0u);
    EXPECT_EQ(Kind(kRiceBall).flags & kItemUnidentified, 0u);
}

} // namespace
