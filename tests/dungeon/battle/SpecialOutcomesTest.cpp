// Outcomes on equipment and levels: curses, the two drinks, and the cards.
#include "dungeon/stage/BtOutcome.h"
#include "tests/dungeon/battle/BattleWorld.h"

namespace {

constexpr int32_t kEnemy = 110;

class SpecialOutcomes : public BattleWorld {
protected:
    // The four kinds are registered here because the tests build their bag entries by hand, so
    // nothing else would add these ids to g_BtData.items.
    SpecialOutcomes()
    {
        SetFloor(kWalledRoom);
        // Only the first pair spells out its type. The braced pairs after it can't be deduced by
        // themselves and take the type from the first, so it must stay in front.
        for (auto [id, type] : {std::pair{SWORD_ZANTETSU, ITEMTYPE_WEAPON}, {ARMOR_MIO, ITEMTYPE_ARMOR},
                                {ORNAMENT_ICE, ITEMTYPE_ORNAMENT}, {FOOD_S_FRUIT, ITEMTYPE_FOOD}}) {
            ITEMINFO kind{};
            kind.id = id;
            kind.type = type;
            kind.maxCount = 1;
            kind.refine = 99;
            g_BtData.items.push_back(kind);
            SetUnitInfo(id, 1);
        }
    }

    // The given flags replace the default instead of adding to it: 0 makes a loose bag item, and a
    // worn cursed one must pass kItemEquipped10 along with kItemCursed.
    static BtItem Worn(int32_t id, uint32_t flags = kItemEquipped10)
    {
        BtItem item{};
        item.id = id;
        item.count = 1;
        item.flags = flags;
        return item;
    }

    // The assignment drops whatever records were still queued, so just this one is resolved. It is
    // taken by value, which lets a test apply the same record again.
    void Apply(BtOutcome record)
    {
        scene->outcomes = {record};
        ResolveEffects(scene, 0.0);
    }
};

TEST_F(SpecialOutcomes, TheCurseTrapPicksOnlyAmongUncursedWornItems)
{
    CBattleUnit* player = Fighter(10, 2, 2, 50);
    BtOutcome curse;
    curse.SetTarget(player);
    curse.curseTrap = true;
    for (int round = 0; round < 3; ++round) {
        // The bag is rebuilt each round because the round before left the armor cursed. With sword
        // and ornament cursed from the start, entry 1 is the one valid pick, so a pick that
        // strayed would have three chances to show.
        g_BtData.tools = {Worn(SWORD_ZANTETSU, kItemEquipped10 | kItemCursed), Worn(ARMOR_MIO),
                          Worn(ORNAMENT_ICE, kItemEquipped10 | kItemCursed), Worn(FOOD_S_FRUIT, 0)};
        Apply(curse);
        EXPECT_TRUE(g_BtData.tools[1].Has(kItemCursed)) << "the only uncursed worn item";
        EXPECT_FALSE(g_BtData.tools[3].Has(kItemCursed)) << "the bag's food is not worn";
    }
    // The last round left all three worn items cursed. The food is still uncursed but not worn, so
    // the trap has no candidate.
    const size_t lines = LogLines().size();
    Apply(curse);
    EXPECT_EQ(LogLines().size(), lines) << "all cursed: nothing happens, nothing is said";
}

TEST_F(SpecialOutcomes, DrinksMoveAnEnemysLevelAndTheCurseOfWornItems)
{
    const struct {
        const char* name;
        int32_t race;
        int32_t level;
        bool holy;
        int32_t after;
    } cases[] = {
        {"holy: five levels down", kEnemy, 8, true, 3},
        {"holy: never below 1", kEnemy, 3, true, 1},
        {"holy: a boss one down", 810, 3, true, 2},
        {"cursed: five levels up", kEnemy, 3, false, 8},
        {"cursed: a boss one up", 810, 3, false, 4},
    };
    for (int32_t race : {kEnemy, 810})
        RaceRow(race).param.values[kStatHp] = 40; // enough HP at every level
    for (const auto& c : cases) {
        // Each row creates its enemy with the same placement, so the previous one has to go first.
        DeleteAllUnits();
        CBattleUnit* enemy = Fighter(c.race, 3, 2, 50);
        enemy->SetLevel(c.level, false);
        BtOutcome drink;
        drink.SetTarget(enemy);
        // Exactly one of the two flags is set. The expected levels are 8 - 5 = 3, 3 - 5 held at 1,
        // and 3 + 5 = 8, while race 810 moves by one, from 3 to 2 or 4.
        drink.holyDrink = c.holy;
        drink.curseDrink = !c.holy;
        Apply(drink);
        EXPECT_EQ(enemy->status.level, c.after) << c.name;
    }

    DeleteAllUnits();
    CBattleUnit* player = Fighter(10, 2, 2, 50);
    g_BtData.tools = {Worn(SWORD_ZANTETSU), Worn(ARMOR_MIO), Worn(FOOD_S_FRUIT, 0)};
    BtOutcome cursed;
    cursed.SetTarget(player);
    cursed.curseDrink = true;
    Apply(cursed);
    EXPECT_TRUE(g_BtData.tools[0].Has(kItemCursed));
    EXPECT_TRUE(g_BtData.tools[1].Has(kItemCursed));
    EXPECT_FALSE(g_BtData.tools[2].Has(kItemCursed));
    // The copy keeps the player as its target. The bag is not refilled, so the holy drink has to
    // lift the very curses the other drink has just laid.
    BtOutcome holy = cursed;
    holy.curseDrink = false;
    holy.holyDrink = true;
    Apply(holy);
    EXPECT_FALSE(g_BtData.tools[0].Has(kItemCursed));
    EXPECT_FALSE(g_BtData.tools[1].Has(kItemCursed));
}

// The rows share one bag and build on each other: identifying leaves the sword just cursed,
// uncursing leaves no flags, and refining then takes it from 0 to 1. Reordering them would break
// the expected values.
TEST_F(SpecialOutcomes, CardsWorkOnTheChosenBagItem)
{
    CBattleUnit* player = Fighter(10, 2, 2, 50);
    g_BtData.tools = {Worn(FOOD_S_FRUIT, 0), Worn(SWORD_ZANTETSU, kItemCursed | kItemUnidentified)};
    const struct {
        const char* name;
        bool BtOutcome::*flag;
        uint32_t flagsAfter;
        int32_t refineAfter;
    } cases[] = {
        {"identify", &BtOutcome::identifyCard, kItemCursed, 0},
        {"uncurse", &BtOutcome::uncurseCard, 0, 0},
        {"refine", &BtOutcome::refineCard, 0, 1},
    };
    for (const auto& c : cases) {
        BtOutcome card;
        card.SetTarget(player);
        card.*c.flag = true;
        // The index counts entries of g_BtData.tools, so 1 is the sword and the food at 0 must
        // stay as it was.
        card.cardIndex = 1;
        Apply(card);
        EXPECT_EQ(g_BtData.tools[1].flags, c.flagsAfter) << c.name;
        EXPECT_EQ(g_BtData.tools[1].refine, c.refineAfter) << c.name;
        EXPECT_EQ(g_BtData.tools[0].flags, 0u) << c.name << ": the other entry is untouched";
    }

    // A card whose chosen entry has gone does nothing.
    BtOutcome late;
    late.SetTarget(player);
    late.refineCard = true;
    // The bag has two entries, so 7 lies past its end. The refine value of 1 is what the last row
    // above left.
    late.cardIndex = 7;
    Apply(late);
    EXPECT_EQ(g_BtData.tools[1].refine, 1);
}

} // namespace
