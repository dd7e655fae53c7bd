// The player standing on a trap or an item.
#include <algorithm>

#include "dungeon/stage/BtOutcome.h"
#include "tests/dungeon/battle/BattleWorld.h"

namespace {

class StepOnObject : public BattleWorld {
protected:
    StepOnObject()
    {
        SetFloor(kWalledRoom);
        for (int32_t id : {TRAP_RANDOM_WARP, TRAP_EXIT, TRAP_EXIT2, TRAP_RESCUE, TRAP_CONFUSE, TRAP_POISON})
            SetUnitInfo(id, 3);
        SetUnitInfo(FOOD_S_FRUIT, 1);
        ITEMINFO fruit{};
        fruit.id = FOOD_S_FRUIT;
        fruit.type = ITEMTYPE_FOOD;
        fruit.maxCount = 1;
        ITEMINFO card{};
        card.id = CARD_STAND;
        card.type = ITEMTYPE_CARD;
        card.maxCount = 9;
        g_BtData.items = {fruit, card};
        g_BtData.maxTool = 3;
        m_player = Fighter(10, 3, 2, 50);
    }

    // Queues and resolves the record of stepping on the object.
    void Step(CBattleUnit* object)
    {
        BtOutcome record;
        record.SetTarget(m_player);
        record.SetAttacker(object);
        scene->outcomes = {record};
        ResolveEffects(scene, 0.0);
    }

    static BtItem Item(int32_t id, int32_t count = 1)
    {
        BtItem item{};
        item.id = id;
        item.count = count;
        return item;
    }

    CBattleUnit* Trap(int32_t id)
    {
        CBattleUnit* trap = CreateBattleUnit(id);
        trap->InitTrap(0, 1);
        trap->SetCell(m_player->cellX, m_player->cellY);
        return trap;
    }

    CBattleUnit* m_player = nullptr;
};

TEST_F(StepOnObject, TheSubstituteCardTakesTheBlowOfHarmfulTrapsOnly)
{
    const struct {
        const char* name;
        int32_t trap;
        uint32_t playerFlags;
        bool cardLeft;
        bool leaves;
        bool exits;
    } cases[] = {
        {"unguarded: the warp takes the player", TRAP_RANDOM_WARP, 0, false, true, false},
        {"the card takes the warp's place", TRAP_RANDOM_WARP, 0, false, false, false},
        {"a guarded player keeps the card", TRAP_RANDOM_WARP, 0x04000000, true, false, false},
        {"an exit is never blocked by the card", TRAP_EXIT, 0, true, false, true},
    };
    for (const auto& c : cases) {
        const bool withCard = std::string(c.name) != "unguarded: the warp takes the player";
        g_BtData.tools.clear();
        if (withCard)
            g_BtData.tools.push_back(Item(CARD_STAND));
        m_player->status.equipFlags = c.playerFlags;
        scene->leavePending = false;
        scene->exitRequested = false;
        m_script.variables["BtlResult"] = -1;
        CBattleUnit* trap = Trap(c.trap);
        Step(trap);
        EXPECT_EQ(g_BtData.FindTool(CARD_STAND, false, false) >= 0, c.cardLeft) << c.name;
        EXPECT_EQ(scene->leavePending, c.leaves) << c.name;
        if (c.leaves) {
            EXPECT_EQ(scene->LeavingUnit(), m_player) << c.name;
        }
        EXPECT_EQ(scene->exitRequested, c.exits) << c.name;
        EXPECT_EQ(m_script.variables["BtlResult"], c.exits ? BTLRSL_EXIT : -1) << c.name;
        delete FindUnitBySerial(trap->serial);
    }
}

// Scripts tell the ways off a floor apart by "BtlParam": the exit's id, or
// the value its placer gave it (a rescue trap's request).
TEST_F(StepOnObject, LeavingByATrapReportsWhichWay)
{
    g_BtData.traps = {{TRAP_EXIT, 1, -1, 0}, {TRAP_EXIT2, 1, -1, 0}, {TRAP_RESCUE, 1, -1, 0}};
    const struct {
        const char* name;
        int32_t trap;
        int32_t placedValue; // -1: as the trap table sets it
        int32_t result;
        int32_t param;
    } cases[] = {
        {"the exit", TRAP_EXIT, -1, BTLRSL_EXIT, TRAP_EXIT},
        {"the second exit", TRAP_EXIT2, -1, BTLRSL_EXIT, TRAP_EXIT2},
        {"an exit placed with a value", TRAP_EXIT2, 3, BTLRSL_EXIT, 3},
        {"a rescue trap's request", TRAP_RESCUE, 42, BTLRSL_RESCUE, 42},
    };
    for (const auto& c : cases) {
        scene->exitRequested = false;
        CBattleUnit* trap = Trap(c.trap);
        ASSERT_EQ(trap->state.param, -1) << c.name;
        if (c.placedValue >= 0)
            trap->state.param = c.placedValue;
        Step(trap);
        EXPECT_TRUE(scene->exitRequested) << c.name;
        EXPECT_EQ(m_script.variables["BtlResult"], c.result) << c.name;
        EXPECT_EQ(m_script.variables["BtlParam"], c.param) << c.name;
        delete FindUnitBySerial(trap->serial);
    }
}

TEST_F(StepOnObject, ATrapWithAUseLimitOfOneGoesAfterItsFirstUse)
{
    g_BtData.traps = {{TRAP_CONFUSE, 0, 1, TRAP_CONFUSE}, {TRAP_POISON, 0, -1, TRAP_POISON}};
    CBattleUnit* once = Trap(TRAP_CONFUSE);
    const uint64_t onceSerial = once->serial;
    Step(once);
    EXPECT_EQ(FindUnitBySerial(onceSerial), nullptr);

    delete FindUnitBySerial(onceSerial);
    CBattleUnit* always = Trap(TRAP_POISON);
    Step(always);
    Step(always);
    EXPECT_EQ(FindUnitBySerial(always->serial), always);
    EXPECT_EQ(+always->state.value, 2.0) << "two uses counted";
}

TEST_F(StepOnObject, AnItemIsPickedUpWhenTheBagHasRoom)
{
    const struct {
        const char* name;
        int bagEntries;
        bool fastHeld;
        bool picked;
        const char* line;
    } cases[] = {
        {"room in the bag", 0, false, true, "を拾った"},
        {"a full bag", 3, false, false, "の上にのった"},
        {"hurrying past", 0, true, false, "の上にのった"},
    };
    for (const auto& c : cases) {
        g_BtData.tools.assign(static_cast<size_t>(c.bagEntries), Item(CARD_STAND, 9));
        scene->fastHeld = c.fastHeld;
        scene->battleField->log->lines.clear();
        scene->battleField->log->timers.clear();
        CBattleUnit* fruit = CreateBattleUnit(FOOD_S_FRUIT);
        fruit->item = Item(FOOD_S_FRUIT);
        fruit->SetCell(m_player->cellX, m_player->cellY);
        const uint64_t serial = fruit->serial;
        Step(fruit);
        EXPECT_EQ(FindUnitBySerial(serial) == nullptr, c.picked) << c.name;
        EXPECT_EQ(g_BtData.FindTool(FOOD_S_FRUIT, false, false) >= 0, c.picked) << c.name;
        const auto lines = LogLines();
        ASSERT_EQ(lines.size(), 1u) << c.name;
        EXPECT_NE(lines[0].find(c.line), std::string::npos) << c.name << ": " << lines[0];
        delete FindUnitBySerial(serial);
    }
}

} // namespace
