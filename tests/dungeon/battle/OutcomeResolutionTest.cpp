// The outcome resolver: chained delays, dropped records, the lines of a hit,
// defeat, splitting, rust, and a queue that deletes units as it goes.
#include <algorithm>

#include "dungeon/stage/BtOutcome.h"
#include "dungeon/unit/UnitRecords.h"
#include "tests/dungeon/battle/BattleWorld.h"

namespace {

constexpr int32_t kEnemy = 110;

// Fixture of the resolver tests. A test queues records straight into scene->outcomes, runs
// ResolveEffects with the seconds of a frame, then reads units, log and queue. No turn loop runs,
// so time passes only by the value handed in.
class OutcomeResolution : public BattleWorld {
protected:
    OutcomeResolution() { SetFloor(kWalledRoom); }

    // Builds a record without queueing it; the caller assigns it to scene->outcomes. The hp is a
    // signed change, so damage is negative. With the default delay of 0 the record is due in the
    // very next ResolveEffects, even one of 0.0 seconds.
    BtOutcome Hurt(const CBattleUnit* target, double hp, double delay = 0.0, const CBattleUnit* attacker = nullptr)
    {
        BtOutcome record;
        record.SetTarget(target);
        record.SetAttacker(attacker);
        record.hpChange = hp;
        record.delay = delay;
        return record;
    }

    // Reads through the pointer, so the unit must still exist. A test whose target may be gone
    // asks by serial instead.
    static double Hp(const CBattleUnit* unit) { return unit->status.param.values[kStatHp]; }

    // Searches for a part of a line, so a test need not spell out the unit's name or the colour
    // codes around it. An empty log gives false.
    bool Logged(const std::string& text) const
    {
        const std::vector<std::string> lines = LogLines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
};

// The queue is worked through from the front and a waiting record holds up those behind it. After
// 0.3 s the first still has 0.2 s to go, so the second, due at once, waits too. After 0.6 s both
// fire in one call: the second does not need a frame of its own.
TEST_F(OutcomeResolution, ARecordBehindAWaitingOneFiresInTheSameFrame)
{
    CBattleUnit* first = Fighter(kEnemy, 3, 2, 50);
    CBattleUnit* second = Fighter(kEnemy, 4, 2, 50);
    scene->outcomes = {Hurt(first, -5, 0.5), Hurt(second, -5, 0.0)};
    ResolveEffects(scene, 0.3);
    EXPECT_EQ(Hp(first), 50);
    EXPECT_EQ(Hp(second), 50) << "not before the record ahead of it";
    EXPECT_EQ(scene->outcomes.size(), 2u);
    ResolveEffects(scene, 0.3);
    EXPECT_EQ(Hp(first), 45);
    EXPECT_EQ(Hp(second), 45);
    EXPECT_TRUE(scene->outcomes.empty());
}

// Four records meet four fates in one pass: the target is deleted, falls, has already fallen, or
// has to wait.
TEST_F(OutcomeResolution, RecordsOfDeadOrDeletedUnitsAreDroppedInOrder)
{
    CBattleUnit* gone = Fighter(kEnemy, 3, 2, 50);
    CBattleUnit* falls = Fighter(kEnemy, 4, 2, 10);
    CBattleUnit* stays = Fighter(kEnemy, 5, 2, 50);
    // The order matters: the first hit takes the 10 HP unit to 0, so the second finds it dead. The
    // last has a delay of 0.2 s and no time passes, so it alone is left in the queue.
    scene->outcomes = {Hurt(gone, -5), Hurt(falls, -10), Hurt(falls, -10), Hurt(stays, -5, 0.2)};
    // Deleted after its record was queued. The record carries its target's serial, so it can
    // outlive the unit and be dropped once the serial finds nobody.
    delete gone;
    // Taken before the hit, because the fall is looked up by serial and not through a pointer to a
    // unit that is going away.
    const uint64_t fallen = falls->serial;
    ResolveEffects(scene, 0.0);
    EXPECT_TRUE(Fallen(fallen));
    EXPECT_EQ(Hp(stays), 50);
    ASSERT_EQ(scene->outcomes.size(), 1u) << "the waiting record stays, the others went";
    EXPECT_EQ(scene->outcomes[0].targetSerial, stays->serial);
    const auto lines = LogLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("ダメージ") != std::string::npos; }),
              1)
        << "one damage line: the dead unit's second record and the deleted unit's say nothing";
}

// Defeat comes in two steps: the hit marks the end, but the unit stays in the list and on its cell
// until its fade is over. Only then may the cell be empty.
TEST_F(OutcomeResolution, AFallenEnemyPlaysItsDeathOutThenFreesItsCell)
{
    CBattleUnit* enemy = Fighter(kEnemy, 3, 2, 10);
    const uint64_t serial = enemy->serial;
    scene->outcomes = {Hurt(enemy, -10)};
    ResolveEffects(scene, 0.0);
    ASSERT_NE(FindUnitBySerial(serial), nullptr) << "its death plays first";
    constexpr double kFrame = 1.0 / 60.0;
    double leftAt = 0;
    // The cap of 600 frames, 10 seconds, turns a unit that never leaves into a failed test instead
    // of an endless loop. The serial is looked up before each round, so enemy is used only while
    // it still exists.
    for (int frame = 1; frame <= 600 && FindUnitBySerial(serial) != nullptr; ++frame) {
        enemy->Update(kFrame);
        ResolveEffects(scene, kFrame);
        // Ends up as the time of the last frame that ran, the one in which the unit went. The 0.5
        // s asked for below is frame 30 of 60 a second.
        leftAt = frame * kFrame;
    }
    EXPECT_EQ(FindUnitBySerial(serial), nullptr) << "a fallen enemy never stays on the floor";
    EXPECT_GE(leftAt, 0.5) << "not before its fade is over";
    EXPECT_EQ(g_CurrentMap->TileAt(3, 2)->unit, nullptr) << "its cell is free to walk";
}

// Each case sends the same 12 damage and changes just the two flags, so a difference in lines or
// popups comes from them.
TEST_F(OutcomeResolution, AHitLogsItsDamageAndAOneHitKillNoNumber)
{
    const struct {
        const char* name;
        bool oneHitKill;
        bool critical;
        // The lines the log must begin with, in this order; further lines after them are allowed.
        std::vector<std::string> lines;
        size_t popups;
    } cases[] = {
        {"a hit", false, false, {"[ff8000]figure[] に [ff4040]12[] のダメージ！"}, 1},
        {"a critical hit", false, true, {"クリティカルヒット！！", "[ff8000]figure[] に [ff4040]12[] のダメージ！"}, 1},
        {"a one-hit kill", true, false, {"一撃必殺！！！"}, 0},
    };
    for (const auto& c : cases) {
        // Units, effects and log are emptied because the checks read the log from its first line
        // and count popups. Leftovers of the case before would shift both.
        DeleteAllUnits();
        m_effects.ClearAllEffects();
        scene->battleField->log->lines.clear();
        scene->battleField->log->timers.clear();
        CBattleUnit* enemy = Fighter(kEnemy, 3, 2, 50);
        BtOutcome record = Hurt(enemy, -12);
        record.oneHitKill = c.oneHitKill;
        record.critical = c.critical;
        scene->outcomes = {record};
        ResolveEffects(scene, 0.0);
        const std::vector<std::string> lines = LogLines();
        // Must stop the test when lines are too few, since the loop below indexes up to the
        // expected count.
        ASSERT_GE(lines.size(), c.lines.size()) << c.name;
        for (size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(lines[i], c.lines[i]) << c.name;
        EXPECT_EQ(Delayed(12005).size(), c.popups) << c.name;
        // 50 - 12 = 38 in all three cases: the one-hit kill flag changes what is told, while the
        // HP lost still comes from hpChange. That is why the enemy survives here.
        EXPECT_EQ(Hp(enemy), 38) << c.name;
    }
}

// The script learns who beat the player through BtlParam: the attacker's id for an enemy, 0 for a
// trap or for no attacker.
TEST_F(OutcomeResolution, ThePlayerFallsToTheAttackerOfTheRecord)
{
    const struct {
        const char* name;
        int32_t attacker; // 0: none
        int32_t param;
    } cases[] = {{"an enemy", kEnemy, kEnemy}, {"a trap", TRAP_DAMAGE_HP, 0}, {"nobody", 0, 0}};
    SetUnitInfo(TRAP_DAMAGE_HP, 3);
    for (const auto& c : cases) {
        DeleteAllUnits();
        // End request, wait and result are put back, so that each case has to set them by its own
        // defeat.
        scene->endRequested = false;
        scene->waitTime = 0;
        m_script.variables["BtlResult"] = -1;
        CBattleUnit* player = Fighter(10, 2, 2, 30);
        CBattleUnit* attacker = nullptr;
        if (c.attacker == kEnemy)
            attacker = Fighter(kEnemy, 3, 2, 50);
        else if (c.attacker != 0)
            attacker = CreateBattleUnit(c.attacker);
        // 40 damage against 30 HP, so the fall does not depend on hitting 0 exactly.
        scene->outcomes = {Hurt(player, -40, 0.0, attacker)};
        ResolveEffects(scene, 0.0);
        EXPECT_TRUE(player->dead) << c.name;
        EXPECT_EQ(m_script.variables["BtlResult"], BTLRSL_LOSE) << c.name;
        EXPECT_EQ(m_script.variables["BtlParam"], c.param) << c.name;
        EXPECT_TRUE(scene->endRequested) << c.name;
        EXPECT_GE(scene->waitTime, 2.0) << c.name;
        EXPECT_TRUE(Logged("は倒れてしまった")) << c.name;
    }
}

// The halves are units of the id after the splitter's, here 161 after 160, and both ids need race
// and unit data before the hit.
TEST_F(OutcomeResolution, ASplitterHurtEnoughBecomesTwoOfTheNextRace)
{
    constexpr int32_t kSplitter = 160;
    SetRaceFlags(kSplitter, kRaceSplits);
    SetRace(kSplitter + 1, 1);
    SetUnitInfo(kSplitter, 1);
    SetUnitInfo(kSplitter + 1, 1);
    CBattleUnit* slime = Fighter(kSplitter, 3, 2, 100);
    // Set before any hit, so that the halves can be seen to take the counter over.
    slime->SetCounter(kCounterPoison, 4);
    scene->outcomes = {Hurt(slime, -5)};
    ResolveEffects(scene, 0.0);
    EXPECT_EQ(CountUnits(kSplitter), 1) << "95 % of its HP: still one";

    // Brings it from 95 to 85 of 100 HP, and now it splits. The original is gone afterwards, so
    // slime must not be used past this call.
    scene->outcomes = {Hurt(slime, -10)};
    ResolveEffects(scene, 0.0);
    EXPECT_EQ(CountUnits(kSplitter), 0);
    ASSERT_EQ(CountUnits(kSplitter + 1), 2);
    for (CBtUnit* each : g_UnitList) {
        auto* half = static_cast<CBattleUnit*>(each);
        if (half->Id() == kSplitter + 1) {
            EXPECT_EQ(half->Counter(kCounterPoison), 4) << "the halves keep its ailments";
        }
    }
    EXPECT_TRUE(Logged("は分裂した"));
}

// Rust is added to the refine value of the worn weapon and held at -99: 3 - 1 = 2, 0 - 5 = -5, and
// -97 - 5 = -102 becomes -99. A weapon merely carried keeps its 3, and no line is logged.
TEST_F(OutcomeResolution, RustWearsTheWornWeaponDownToMinus99)
{
    const struct {
        const char* name;
        bool worn;
        int32_t refine;
        double rust;
        int32_t after;
        bool logged;
    } cases[] = {
        {"one step", true, 3, -1.0, 2, true},
        {"a strong acid", true, 0, -5.0, -5, true},
        {"never below -99", true, -97, -5.0, -99, true},
        {"nothing without a worn weapon", false, 3, -1.0, 3, false},
    };
    ITEMINFO sword{};
    sword.id = SWORD_ZANTETSU;
    sword.type = ITEMTYPE_WEAPON;
    sword.maxCount = 1;
    g_BtData.items = {sword};
    SetUnitInfo(SWORD_ZANTETSU, 1);
    for (const auto& c : cases) {
        DeleteAllUnits();
        // A rust line left by an earlier case would break the last one, which expects none.
        scene->battleField->log->lines.clear();
        scene->battleField->log->timers.clear();
        BtItem weapon{};
        weapon.id = SWORD_ZANTETSU;
        weapon.count = 1;
        weapon.refine = c.refine;
        weapon.flags = c.worn ? kItemEquipped10 : 0;
        // The weapon is the only tool, so index 0 below is the one that may rust, and the worn
        // flag alone decides whether it does.
        g_BtData.tools = {weapon};
        CBattleUnit* player = Fighter(10, 2, 2, 30);
        BtOutcome record;
        record.SetTarget(player);
        record.rustChange = c.rust;
        scene->outcomes = {record};
        ResolveEffects(scene, 0.0);
        EXPECT_EQ(g_BtData.tools[0].refine, c.after) << c.name;
        EXPECT_EQ(Logged("は錆びてしまった"), c.logged) << c.name;
    }
}

} // namespace
