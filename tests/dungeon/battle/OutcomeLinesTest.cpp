// What an applied outcome reports: the lines of ailments that begin and
// end, the cure-all line, and the hunger warning.
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "dungeon/battle/BattleText.h"
#include "dungeon/stage/BtOutcome.h"
#include "tests/dungeon/battle/BattleWorld.h"

namespace {

constexpr int32_t kEnemy = 110;

class OutcomeLines : public BattleWorld {
protected:
    OutcomeLines() { SetFloor(kWalledRoom); }

    // Empties the lines together with their timers, so that no timer is left over from a line that
    // is gone.
    void ClearLog()
    {
        scene->battleField->log->lines.clear();
        scene->battleField->log->timers.clear();
    }
};

TEST_F(OutcomeLines, AilmentsThatBeginOrEndAreReportedAndCureAllOnce)
{
    // A request adds to the turns left: 2 - 999 and 1 - 1 both reach the end and report it.
    // Raising a poison that already runs changes no state, so it gives no line.
    const struct {
        const char* name;
        std::vector<std::pair<int, int32_t>> running; // code, turns
        std::vector<std::pair<int, int32_t>> request;
        bool cureAll;
        std::vector<std::string> lines;
    } cases[] = {
        {"poison begins", {}, {{1, 5}}, false, {"[ff8000]figure[] は毒におかされた！"}},
        {"a running ailment says nothing again", {{1, 3}}, {{1, 5}}, false, {}},
        {"a sleeper wakes", {{2, 2}}, {{2, -999}}, false, {"[ff8000]figure[] は目を覚ました"}},
        {"two begin in code order", {}, {{4, 2}, {3, 3}}, false,
         {"[ff8000]figure[] は混乱した！", "[ff8000]figure[] は麻痺した！"}},
        {"cure-all: one line for every ailment it ended", {{1, 3}, {2, 2}, {6, 2}}, {}, true,
         {"[ff8000]figure[] の状態異常が回復した"}},
        {"a boost ends", {{9, 1}}, {{9, -1}}, false, {"[ff8000]figure[] の攻撃力がもとに戻った"}},
    };
    for (const auto& c : cases) {
        // Gives each row a fresh enemy on the same cell, without counters from the row before.
        DeleteAllUnits();
        ClearLog();
        CBattleUnit* enemy = Fighter(kEnemy, 3, 2, 50);
        // Set on the unit directly and not through an outcome, so the starting ailments log
        // nothing.
        for (const auto& [code, turns] : c.running)
            enemy->SetCounter(code, turns);
        BtOutcome record;
        record.SetTarget(enemy);
        for (const auto& [code, turns] : c.request)
            record.counters[code - 1] = turns;
        record.cureAll = c.cureAll ? 1 : 0;
        scene->outcomes = {record};
        ResolveEffects(scene, 0.0);
        // Compares the whole log, so an extra line fails as well as a missing one.
        EXPECT_EQ(LogLines(), c.lines) << c.name;
    }
}

TEST_F(OutcomeLines, SlownessMarksItsPhaseAndHasteGrantsTheFlaggedEnemiesAMove)
{
    // This flag is what lets the race gain the extra move checked at the end; it is set before the
    // enemy is made.
    SetRaceFlags(kEnemy, 0x20);
    scene->turnCount = 50;
    CBattleUnit* enemy = Fighter(kEnemy, 3, 2, 50);
    BtOutcome slow;
    slow.SetTarget(enemy);
    slow.counters[kCounterSlow - 1] = 2;
    scene->outcomes = {slow};
    ResolveEffects(scene, 0.0);
    // The phase is the turn count within a cycle of 24: 50 % 24 = 2, which is not zero and so
    // differs from an unset byte.
    EXPECT_EQ(GetTurnByte(enemy->status, kTurnSlowPhase), 50 % 24);

    // Copied to keep the target. The slow request goes back to 0, so it is haste alone that ends
    // the slowness.
    BtOutcome haste = slow;
    haste.counters[kCounterSlow - 1] = 0;
    haste.counters[kCounterHaste - 1] = 3;
    scene->outcomes = {haste};
    ResolveEffects(scene, 0.0);
    EXPECT_EQ(enemy->Counter(kCounterSlow), 0);
    EXPECT_EQ(GetTurnByte(enemy->status, kTurnSlowPhase), 50 % 24) << "haste ends slowness: the phase stays";
    EXPECT_EQ(GetTurnByte(enemy->status, kTurnExtraMove), 1);
}

TEST_F(OutcomeLines, AnHpGainReportsTheHpItRestored)
{
    const struct {
        const char* name;
        int32_t race;
        double hp;
        double gain;
        const char* line; // nullptr: no line and no popup
        double hpAfter;
    } cases[] = {
        {"regeneration at full HP", 10, 20, 1, nullptr, 20},
        {"a gain below the maximum", 10, 15, 3, "[00ffff]3[] 回復した", 18},
        {"a gain that reaches the maximum", 10, 18, 5, "[00ffff]2[] 回復した", 20},
        {"an enemy has no maximum to stop at", kEnemy, 50, 5, "[00ffff]5[] 回復した", 55},
    };
    for (const auto& c : cases) {
        DeleteAllUnits();
        ClearLog();
        // Made with 20 HP, which is also the player race's maximum; the starting HP of the row is
        // written over it afterwards.
        CBattleUnit* unit = Fighter(c.race, 3, 2, 20);
        unit->status.param.values[kStatHp] = c.hp;
        // Popups of earlier rows stay in the registry, so each row compares with the count before
        // its own outcome.
        const size_t popups = Delayed(12004).size();
        BtOutcome record;
        record.SetTarget(unit);
        record.hpChange = c.gain;
        // The line tells what was really restored: 18 + 5 stops at 20 and reports 2, not 5. At
        // full HP nothing is restored, and neither line nor popup appears.
        scene->outcomes = {record};
        ResolveEffects(scene, 0.0);
        const double hpAfter = unit->status.param.values[kStatHp]; // the packed block by value
        EXPECT_EQ(hpAfter, c.hpAfter) << c.name;
        if (c.line == nullptr) {
            EXPECT_EQ(LogLines(), std::vector<std::string>{}) << c.name;
            EXPECT_EQ(Delayed(12004).size(), popups) << c.name;
        } else {
            EXPECT_NE(LogText().find(c.line), std::string::npos) << c.name << ": " << LogText();
            EXPECT_EQ(Delayed(12004).size(), popups + 1) << c.name;
        }
    }
}

TEST_F(OutcomeLines, HungerWarnsOncePerThresholdCrossed)
{
    CBattleUnit* player = Fighter(10, 2, 2, 50);
    player->status.param.values[kStatFullness] = 25;
    const struct {
        double change;
        // A running total, since sounds stay queued between steps. Falls from 22 to 17, 15 to 9
        // and 8 to 0 each add one; steps such as 17 to 15 add none.
        size_t warnings; // "se025" queued so far
    } steps[] = {{-3, 0}, {-5, 1}, {-2, 1}, {-6, 2}, {-1, 2}, {-20, 3}}; // 22, 17, 15, 9, 8, 0
    // One player goes through all steps, so their order matters. The last takes 20 from 8 and
    // stops at 0.
    for (const auto& step : steps) {
        BtOutcome record;
        record.SetTarget(player);
        record.fullnessChange = step.change;
        scene->outcomes = {record};
        ResolveEffects(scene, 0.0);
        const auto sounds = Delayed(1);
        // Filtered by name, so that other sounds an outcome may queue do not count as warnings.
        const auto warning = [](const CDelayEffect* e) { return e->m_name == "se025"; };
        EXPECT_EQ(std::count_if(sounds.begin(), sounds.end(), warning),
                  static_cast<long>(step.warnings))
            << "fullness " << +player->status.param.values[kStatFullness];
    }
}

} // namespace

namespace {

// A display name may fill its 40-byte field with no NUL: a line shows the
// 40 bytes and nothing of the field after it.
TEST_F(OutcomeLines, AFullFortyByteNameShowsExactlyItsFortyBytes)
{
    // Exactly as long as the field, so the copy below leaves no room for a terminating NUL.
    const std::string full(sizeof(UNITINFO::name), 'N');
    const struct {
        const char* name;
        int32_t id;
    } cases[] = {{"a creature", kEnemy}, {"an item", kFood}, {"a trap", TRAP_POISON}};
    SetUnitInfo(kFood, 1);
    g_BtData.items = {ItemKind(kFood, ITEMTYPE_FOOD, 1)};
    for (const auto& c : cases) {
        ClearLog();
        SetUnitInfo(c.id, 1);
        // The lookup returns a const record, but the table itself is writable. It is looked up
        // after SetUnitInfo, which may add to the table.
        UNITINFO& info = *const_cast<UNITINFO*>(g_BtData.FindUnitInfo(c.id));
        std::memcpy(info.name, full.data(), full.size());
        // Five bytes, with the NUL: a reader that runs past the name would pick up this word and
        // stop there, which makes the overrun visible in the log.
        std::memcpy(info.spriteName, "TAIL", 5);
        CBattleUnit* unit = c.id == kFood ? FloorItem(kFood, 1, 2, 2) : Place(c.id, 2, 2);
        LogUnitLine(scene, "$0%s%s%s@%s を/倒した%s@c！", unit, 1, 1);
        const std::string text = LogText();
        // 40 rules out a name cut short to make room for a NUL; the check after it rules out one
        // read too far.
        EXPECT_EQ(std::count(text.begin(), text.end(), 'N'), 40) << c.name << ": " << text;
        EXPECT_EQ(text.find("TAIL"), std::string::npos) << c.name << ": " << text;
        delete unit;
    }
}

} // namespace
