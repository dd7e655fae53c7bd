// The player standing on a trap or an item.
#include <algorithm>
#include <string>

#include "dungeon/battle/ActionKinds.h"
#include "dungeon/battle/UnitActions.h"
#include "dungeon/battle/UnitDeparture.h"
#include "dungeon/stage/StageFunctions.h"
#include "dungeon/stage/BtOutcome.h"
#include "tests/dungeon/battle/BattleWorld.h"

namespace {

class StepOnObject : public BattleWorld {
protected:
    // Unit entries are set up for the traps and the fruit, since those are created as units on the
    // floor. CARD_STAND needs just an item kind, as it stays in the bag throughout.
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
        // Three entries fill the bag, which the pick-up test uses for its full case.
        g_BtData.maxTool = 3;
        m_player = Fighter(10, 3, 2, 50);
    }

    // Queues and resolves the record of stepping on the object.
    void Step(CBattleUnit* object)
    {
        BtOutcome record;
        record.SetTarget(m_player);
        // The object stepped on takes the attacker's place in the record, and no outcome flag is
        // set. That pairing alone makes it a step.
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
        // The trap goes straight onto the player's cell. No walk is involved, so Step can be
        // called repeatedly on the same trap.
        trap->SetCell(m_player->cellX, m_player->cellY);
        return trap;
    }

    CBattleUnit* m_player = nullptr;
};

// The order of the defences matters: a guard wins over the card, so the card is kept, and the card
// is spent only when it really takes a blow. Exits are no harm, so they work with the card still
// in the bag.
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
        // The bag's content hangs on the first row's name, so that text and this one must stay the
        // same.
        const bool withCard = std::string(c.name) != "unguarded: the warp takes the player";
        g_BtData.tools.clear();
        if (withCard)
            g_BtData.tools.push_back(Item(CARD_STAND));
        // Plain assignment, so the flags of the row before don't carry over.
        m_player->status.equipFlags = c.playerFlags;
        scene->leavePending = false;
        scene->exitRequested = false;
        // The value -1 marks the result as untouched, so a row without an exit can show that
        // nothing was written.
        m_script.variables["BtlResult"] = -1;
        CBattleUnit* trap = Trap(c.trap);
        Step(trap);
        EXPECT_EQ(g_BtData.FindTool(CARD_STAND, false, false) >= 0, c.cardLeft) << c.name;
        EXPECT_EQ(scene->leavePending, c.leaves) << c.name;
        // The leaving unit is looked up only when a departure is pending, since otherwise there is
        // none to compare.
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
    // The traps get their own table here because its values decide how they start. The -1 in the
    // third place sets no limit on uses.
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
        // After InitTrap the value must be -1, meaning that none was placed. The report then falls
        // back to the trap's id.
        ASSERT_EQ(trap->state.param, -1) << c.name;
        // Set after InitTrap, which would otherwise put the table's value back. With 3 placed,
        // TRAP_EXIT2 reports 3 and no longer its own id.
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
    // The third field is the use limit: 1 for the confusion trap, which goes after one step, and
    // -1 for the poison trap, which stays.
    g_BtData.traps = {{TRAP_CONFUSE, 0, 1, TRAP_CONFUSE}, {TRAP_POISON, 0, -1, TRAP_POISON}};
    CBattleUnit* once = Trap(TRAP_CONFUSE);
    // The serial is kept apart because the step is expected to delete the unit, and reading it
    // through the pointer afterwards would touch freed memory.
    const uint64_t onceSerial = once->serial;
    Step(once);
    EXPECT_EQ(FindUnitBySerial(onceSerial), nullptr);

    // Deletes nothing when the check above held. If it failed, the test goes on, and this clears
    // the cell for the next trap.
    delete FindUnitBySerial(onceSerial);
    CBattleUnit* always = Trap(TRAP_POISON);
    Step(always);
    Step(always);
    EXPECT_EQ(FindUnitBySerial(always->serial), always);
    // The unary plus makes a copy, so the macro does not bind a reference to the field itself.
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
        // Three stacks of nine cards use up all entries of the bag, and each stack is at its own
        // limit as well, so the fruit can't fit in anywhere.
        g_BtData.tools.assign(static_cast<size_t>(c.bagEntries), Item(CARD_STAND, 9));
        scene->fastHeld = c.fastHeld;
        // Lines and timers are cleared together so that the two lists stay in step, and the row's
        // own message is then the only line.
        scene->battleField->log->lines.clear();
        scene->battleField->log->timers.clear();
        CBattleUnit* fruit = CreateBattleUnit(FOOD_S_FRUIT);
        fruit->item = Item(FOOD_S_FRUIT);
        fruit->SetCell(m_player->cellX, m_player->cellY);
        // Taken before the step, since a fruit that is picked up no longer exists as a unit.
        const uint64_t serial = fruit->serial;
        Step(fruit);
        EXPECT_EQ(FindUnitBySerial(serial) == nullptr, c.picked) << c.name;
        EXPECT_EQ(g_BtData.FindTool(FOOD_S_FRUIT, false, false) >= 0, c.picked) << c.name;
        const auto lines = LogLines();
        // Asserted because the next check reads the first line.
        ASSERT_EQ(lines.size(), 1u) << c.name;
        // The text tells the two results apart: the first says the item was picked up, the other
        // that the player merely stands on it.
        EXPECT_NE(lines[0].find(c.line), std::string::npos) << c.name << ": " << lines[0];
        delete FindUnitBySerial(serial);
    }
}

} // namespace

namespace {

// The player walks onto each trap of the built-in tables with three loose
// items and a worn spear in the bag.
class BuiltinTrapSteps : public BattleWorld {
protected:
    // The globals are saved in the initializer list, before the body puts the built-in tables in
    // place. These tests therefore check the real trap and effect rows, not ones made up for a
    // test.
    BuiltinTrapSteps()
        : m_savedTraps(g_BtData.traps), m_savedEffects(g_BtData.skillEffects), m_savedEnable(g_BtSceneEnable)
    {
        g_BtData.traps = BuildTrapTable();
        g_BtData.skillEffects = BuildSkillEffectTable();
        g_BtData.units.reserve(256); // units keep pointers to their rows
    }
    ~BuiltinTrapSteps() override
    {
        g_BtData.traps = m_savedTraps;
        g_BtData.skillEffects = m_savedEffects;
        g_BtSceneEnable = m_savedEnable;
        // Set to false and not to a saved value, so a bad start requested by a test can't reach a
        // later stage start.
        g_BadStatusBegin = false;
    }

    // A fresh room: the player at (3, 3) facing the trap south of it.
    CBattleUnit* Reset(int32_t trap, uint32_t playerFlags, int32_t cards)
    {
        // Everything a step may leave behind is cleared first, because one test calls this for
        // many cases and the fixture is built just once for all of them.
        DeleteAllUnits();
        scene->outcomes.clear();
        scene->waitTime = 0.0;
        scene->leavePending = false;
        scene->scatterAfterLeave = false;
        scene->exitRequested = false;
        scene->flags = 0;
        scene->battleField->log->lines.clear();
        scene->battleField->log->timers.clear();
        g_BtData.tools.clear();
        SetUpPlayerRoom();
        g_BtData.items.push_back(ItemKind(CARD_STAND, ITEMTYPE_CARD, 9));
        SetUnitInfo(CARD_STAND, 2);
        SetUnitInfo(trap, 3);
        // GiveItem returns the index of the entry it filled, which is used to mark that food as
        // stealable. The bag's order is fixed from here on: three foods, the worn spear, then the
        // cards.
        for (int i = 0; i < 3; ++i)
            g_BtData.tools[static_cast<size_t>(GiveItem(kFood))].flags |= kItemStealable;
        GiveItem(kSpear, 1, true);
        if (cards > 0)
            GiveItem(CARD_STAND, cards);
        // Assigned after the spear is put on, so the flags are exactly those of the case, whatever
        // wearing it may have set.
        player->status.equipFlags = playerFlags;
        // A walk's upkeep changes nothing: no regeneration on a puzzle stage,
        // and the meal count starts over.
        g_BtData.stage = STAGE_EDIT;
        g_BtData.turnStep = 0;
        // Below the maximum, so that unwanted healing would show just as damage does. A loss of 20
        // leaves 20, and the player survives it.
        player->status.param.values[kStatHp] = 40;
        player->status.param.values[kStatMaxHp] = 49;
        // The saved player data gets the same status, so the unit and its record agree before the
        // step.
        g_BtData.player = player->status;
        m_script.variables["BtlResult"] = -1;
        // The trap lies one cell south of (3, 3), exactly where Walk leads.
        CBattleUnit* unit = Place(trap, 3, 4);
        unit->InitTrap(0, 1);
        return unit;
    }

    // A real move triggers the trap, so this covers the way from the action to the outcome, and
    // ResolveAll carries out what the step queued.
    void Walk()
    {
        RunUnitAction(scene, MakeAction(kActionMove, player, DIR_SOUTH));
        ResolveAll();
    }

    // What a trap may change.
    struct Snapshot {
        double hp;
        double fullness;
        int32_t counters[10];
        std::vector<BtItem> bag;
        int floorItems;
        bool leaves;
        bool exits;

        void ExpectSame(const Snapshot& o, const std::string& name) const
        {
            EXPECT_EQ(hp, o.hp) << name;
            EXPECT_EQ(fullness, o.fullness) << name;
            EXPECT_EQ(leaves, o.leaves) << name;
            EXPECT_EQ(exits, o.exits) << name;
            EXPECT_EQ(floorItems, o.floorItems) << name;
            // A failed assertion leaves just this function, so the entries and counters are
            // skipped while the calling test goes on with its next case.
            ASSERT_EQ(bag.size(), o.bag.size()) << name;
            for (size_t i = 0; i < bag.size(); ++i) {
                // Copies: the item's fields are packed.
                EXPECT_EQ(int32_t{bag[i].id}, int32_t{o.bag[i].id}) << name;
                EXPECT_EQ(uint32_t{bag[i].flags}, uint32_t{o.bag[i].flags}) << name;
                EXPECT_EQ(int32_t{bag[i].refine}, int32_t{o.bag[i].refine}) << name;
            }
            for (int code = 0; code < 10; ++code)
                EXPECT_EQ(counters[code], o.counters[code]) << name << ", counter " << code + 1;
        }
    };

    // Cards are left out of the bag copy, as one of them may be spent to stop a trap. They are
    // counted by Cards, so the rest can be compared strictly, and the spear is the last entry in
    // the copy.
    Snapshot Take() const
    {
        Snapshot s{};
        const CBattleUnit* p = g_PlayerUnit;
        s.hp = p->status.param.values[kStatHp];
        s.fullness = p->status.param.values[kStatFullness];
        // Counter codes start at 1 and the array at 0, so code 1 is kept in place 0.
        for (int code = 1; code <= 10; ++code)
            s.counters[code - 1] = p->Counter(code);
        for (const BtItem& item : g_BtData.tools)
            if (item.id != CARD_STAND)
                s.bag.push_back(item);
        s.floorItems = CountUnits(kFood);
        s.leaves = scene->leavePending;
        s.exits = scene->exitRequested;
        return s;
    }

    static int32_t Cards()
    {
        const int32_t index = g_BtData.FindTool(CARD_STAND, false, false);
        // The braces copy the count out of the packed item, which also gives both branches the
        // same type. No card at all counts as 0.
        return index < 0 ? 0 : int32_t{g_BtData.tools[static_cast<size_t>(index)].count};
    }

private:
    std::vector<TRAPINFO> m_savedTraps;
    std::vector<SKILLEFFECTINFO> m_savedEffects;
    bool m_savedEnable;
};

// Names the one check an unguarded step must pass. Several traps share a value and differ just in
// their amount.
enum class Harm { Fullness, Hp, Ailment, Rust, Curse, Scatter, Question, MapInit, Warp, Fall };

TEST_F(BuiltinTrapSteps, AGuardedOrCardedStepChangesNothingAndAnUnguardedOneHarms)
{
    constexpr uint32_t kTrapGuard = 0x04000000;
    const struct {
        int32_t trap;
        Harm harm;
        int32_t amount;    // the loss, or the ailment's code
        uint32_t ownGuard; // besides the trap guard; 0 none
    } cases[] = {
        {TRAP_DAMAGE_STO, Harm::Fullness, 10, 0x01000000},
        {TRAP_DAMAGE_STO2, Harm::Fullness, 30, 0x01000000},
        {TRAP_DAMAGE_HP, Harm::Hp, 20, 0},
        {TRAP_POISON, Harm::Ailment, kCounterPoison, 0x00010000},
        {TRAP_SLEEP, Harm::Ailment, kCounterSleep, 0x00020000},
        {TRAP_CONFUSE, Harm::Ailment, kCounterConfusion, 0x00040000},
        {TRAP_PARALYSE, Harm::Ailment, kCounterParalysis, 0x00080000},
        {TRAP_SILENCE, Harm::Ailment, kCounterSilence, 0x00100000},
        {TRAP_SPEED_DOWN, Harm::Ailment, kCounterSlow, 0x00200000},
        {TRAP_ACID, Harm::Rust, 1, 0x00800000},
        {TRAP_CURSE, Harm::Curse, 0, 0},
        {TRAP_SCATTER, Harm::Scatter, 0, 0x00400000},
        {TRAP_QUESTION, Harm::Question, 0, 0},
        {TRAP_MAP_INIT, Harm::MapInit, 0, 0x08000000},
        {TRAP_RANDOM_WARP, Harm::Warp, 0, 0},
        {TRAP_DTRAP, Harm::Warp, 0, 0},
        {TRAP_PITFALL, Harm::Fall, 0, 0},
        {TRAP_DEATH, Harm::Fall, 0, 0},
    };
    for (const auto& c : cases) {
        const std::string name = "trap " + std::to_string(c.trap);
        // Guarded, by its own guard, and by a card: nothing but the card.
        const struct {
            const char* how;
            uint32_t flags;
            int32_t cards;
            int32_t cardsLeft;
        } shields[] = {{"the trap guard", kTrapGuard, 2, 2}, {"its own guard", c.ownGuard, 0, 0}, {"a card", 0, 2, 1}};
        for (const auto& shield : shields) {
            // A trap without a guard of its own has 0 here, and with no card either the step would
            // be unguarded, so the row is left out.
            if (shield.flags == 0 && shield.cards == 0)
                continue;
            Reset(c.trap, shield.flags, shield.cards);
            Snapshot before = Take();
            Walk();
            Take().ExpectSame(before, name + " with " + shield.how);
            EXPECT_EQ(Cards(), shield.cardsLeft) << name << " with " << shield.how;
            // Snapshot holds nothing about the map, so for this trap the message in the log is the
            // only sign that it worked.
            if (c.harm == Harm::MapInit) {
                EXPECT_EQ(LogText().find("マップを"), std::string::npos) << name << " with " << shield.how;
            }
        }

        // The same trap without guard or card must do its harm. Without this, the shielded steps
        // would also pass for a trap that does nothing.
        Reset(c.trap, 0, 0);
        const Snapshot before = Take();
        Walk();
        const Snapshot after = Take();
        switch (c.harm) {
        case Harm::Fullness:
            EXPECT_EQ(after.fullness, before.fullness - c.amount) << name;
            break;
        case Harm::Hp:
            EXPECT_EQ(after.hp, before.hp - c.amount) << name;
            break;
        case Harm::Ailment:
            // The amount is the ailment's code, hence the shift by one. Any positive count will
            // do, as its length is not checked.
            EXPECT_GT(after.counters[c.amount - 1], 0) << name;
            break;
        case Harm::Rust:
            // The last entry is the worn spear, since this run has no cards and the loose food
            // comes before it. Rust costs it one point of refine, and the curse check below reads
            // the same entry.
            EXPECT_EQ(int32_t{after.bag.back().refine}, int32_t{before.bag.back().refine} - c.amount) << name;
            break;
        case Harm::Curse:
            EXPECT_TRUE(after.bag.back().Has(kItemCursed)) << name;
            break;
        case Harm::Scatter:
            EXPECT_EQ(after.bag.size(), 1u) << name << ": only the worn spear stays";
            // The three foods must be found on the floor again, so scattering moves them and
            // destroys none.
            EXPECT_EQ(after.floorItems, 3) << name;
            break;
        case Harm::Question:
            // Wearing is what protects here: the three foods lose their names, and the spear, the
            // only other entry, keeps its own.
            for (const BtItem& item : after.bag)
                EXPECT_EQ(item.IsUnidentified(), item.id == kFood) << name << ": the worn spear is known";
            break;
        case Harm::MapInit:
            EXPECT_NE(LogText().find("マップを"), std::string::npos) << name;
            break;
        case Harm::Warp:
            EXPECT_TRUE(after.leaves) << name;
            // Both traps make the player leave the cell, but the deep trap also asks for the items
            // to be scattered after the landing.
            EXPECT_EQ(scene->scatterAfterLeave, c.trap == TRAP_DTRAP) << name;
            break;
        case Harm::Fall:
            EXPECT_TRUE(after.exits) << name;
            // TRAP_DEATH reports the same result as the pitfall, so scripts can't tell the two
            // apart by it.
            EXPECT_EQ(m_script.variables["BtlResult"], BTLRSL_PITFALL) << name;
            break;
        }
    }
}

// Every way the scatter trap reaches the player: its step, the effect
// applied directly, the bad start of a stage and the landing of a deep
// trap's warp. Guarded, nothing moves; a card goes instead only for a step,
// and every other way scatters and keeps it.
TEST_F(BuiltinTrapSteps, EveryWayOfScatteringThrowsTheLooseItemsUnlessGuarded)
{
    const char* const ways[] = {"stepping on the trap", "the effect on the player", "a bad start",
                                "a deep trap's landing"};
    const auto run = [this](int way) {
        switch (way) {
        case 0:
            Walk();
            break;
        case 1:
            // The effect is applied directly, without an attacker or a step, so no card gets a
            // chance to take the blow.
            ApplyEffectToUnit(g_PlayerUnit, TRAP_SCATTER);
            break;
        case 2:
            // The bad start has to be requested before the stage begins, as BTL_BeginStage is what
            // acts on it.
            BTL_SetBadStatusBegin(true);
            BTL_BeginStage();
            break;
        default:
            // Sets by hand what a step on a deep trap leaves pending, and the landing is then
            // carried out at once. All three values are needed: who leaves, that a departure
            // waits, and that items scatter after it.
            scene->SetLeavingUnit(g_PlayerUnit);
            scene->leavePending = true;
            scene->scatterAfterLeave = true;
            RemoveLeavingUnit(*scene);
            break;
        }
    };
    struct Outcome {
        bool scattered;
        int32_t cardsLeft;
    };
    // The rows differ between step and the other ways in just one case, the card: a step spends
    // one of the two and scatters nothing, while elsewhere both cards stay and the food flies.
    const struct {
        const char* how;
        uint32_t flags;
        int32_t cards;
        Outcome step;      // way 0
        Outcome otherwise; // the other ways
    } shields[] = {
        {"unguarded", 0, 0, {true, 0}, {true, 0}},
        {"the trap guard", 0x04000000, 2, {false, 2}, {false, 2}},
        {"the scatter guard", 0x00400000, 0, {false, 0}, {false, 0}},
        {"a card", 0, 2, {false, 1}, {true, 2}},
    };
    for (int way = 0; way < 4; ++way) {
        for (const auto& shield : shields) {
            const std::string name = std::string(ways[way]) + ", " + shield.how;
            const Outcome expected = way == 0 ? shield.step : shield.otherwise;
            // The trap is placed for every way, but only way 0 walks onto it. In the others it
            // lies beside the player.
            Reset(TRAP_SCATTER, shield.flags, shield.cards);
            const Snapshot before = Take();
            run(way);
            ResolveAll();
            const Snapshot after = Take();
            EXPECT_EQ(after.floorItems, expected.scattered ? 3 : 0) << name;
            // The snapshot leaves out cards, so 1 means that just the worn spear remains, even
            // when two cards are still in the bag.
            EXPECT_EQ(after.bag.size(), expected.scattered ? 1u : before.bag.size()) << name;
            EXPECT_EQ(Cards(), expected.cardsLeft) << name;
            // The message is checked both ways: it must appear with a scatter and must be missing
            // without one.
            EXPECT_EQ(LogText().find("ばら撒いて") != std::string::npos, expected.scattered) << name;
        }
    }
}

// The question floor's start: nothing was stepped on, so a card in the bag
// is kept and loses its name with the rest.
TEST_F(BuiltinTrapSteps, AQuestionStartHidesTheNamesOfWhatNobodyWears)
{
    // Both Reset and the loop change the stage, so the value from before is kept and put back at
    // the end.
    const int32_t savedStage = g_BtData.stage;
    const struct {
        const char* how;
        uint32_t flags;
        int32_t cards;
        bool hidden;
        int32_t cardsLeft;
    } shields[] = {
        {"unguarded", 0, 0, true, 0},
        {"the trap guard", 0x04000000, 2, false, 2},
        {"a card", 0, 2, true, 2},
    };
    for (const auto& shield : shields) {
        Reset(TRAP_QUESTION, shield.flags, shield.cards);
        // Set after Reset, which chooses STAGE_EDIT. The other order would start the wrong stage.
        g_BtData.stage = STAGE_PACK2B;
        BTL_BeginStage();
        // Goes through the real bag and not a snapshot, so the cards are included and must lose
        // their names like the food.
        for (const BtItem& item : g_BtData.tools)
            EXPECT_EQ(item.IsUnidentified(), shield.hidden && !item.Has(kItemEquipMarks))
                << shield.how << ": item " << item.id << "; what is worn keeps its name";
        // The two cards remain in both rows that have them, because here a card neither blocks the
        // effect nor is used up.
        EXPECT_EQ(Cards(), shield.cardsLeft) << shield.how;
        EXPECT_EQ(LogText().find("わからなくなって") != std::string::npos, shield.hidden) << shield.how;
    }
    g_BtData.stage = savedStage;
}

} // namespace
