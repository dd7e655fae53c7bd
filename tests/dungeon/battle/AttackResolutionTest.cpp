// Attack resolution against fixture skills: the hit rules, the puzzle
// stage's certainties, bosses, traps, several targets, flight time and the
// counter-attack.
#include <cmath>

#include "dungeon/stage/BtOutcome.h"
#include "dungeon/unit/UnitRecords.h"
#include "tests/dungeon/battle/BattleWorld.h"

namespace {

// The tests share this one id. AddSkill replaces the row of the same id, so each case can define
// the skill anew.
constexpr int32_t kSkill = 9100;
constexpr int32_t kEnemy = 110;
constexpr int32_t kBoss = 810;
// Direction 2 leads from (2,2) to (3,2). The bare 4 further down leads to (2,3), one row on.
constexpr int32_t kEast = 2;
constexpr int32_t kCounterAttackSkill = 331;

// The walled room has floor at x 1 to 7 and y 1 to 4, so every position used below must stay
// inside that.
class AttackResolution : public BattleWorld {
protected:
    AttackResolution() { SetFloor(kWalledRoom); }
};

// Runs one skill use per row and reads the first queued record. The actor has attack 30 and the
// target defence 20, so a plain hit is 30 - 20 / 2 = 20. A critical doubles it to 40, and a
// one-hit kill takes the full 50 HP.
TEST_F(AttackResolution, HitRulesOnOneTarget)
{
    // Bit 0x4 is the right to a critical: the row that passes 0x2 alone stays at -20 on the same
    // stage.
    constexpr uint32_t kPhysicalCritical = 0x2 | 0x4;
    // A slot pairs an effect code with a number. A positive number is a chance, which the puzzle
    // stage turns into a certainty even at 0.01; a negative one is a fixed length, so -3.0 asks
    // for 3 turns. Codes 1, 2 and 3 are poison, sleep and confusion, and 105 is the one-hit kill.
    const struct {
        const char* name;
        int32_t stage;
        int32_t actor;
        int32_t target;
        FixtureSkill skill;
        int32_t item;         // an item action's item, 0 none
        // Only the row about the sleeper sets this; its expected request of -999 is what ends the
        // 3 turns of sleep.
        int32_t asleep;       // the target's sleep counter
        double hp;            // the record's HP change
        bool critical;
        bool oneHitKill;
        int32_t sleepRequest; // counters[1]
        int32_t poisonRequest;
    } cases[] = {
        {"attack less half the defence", STAGE_FOREST, 10, kEnemy, {kSkill}, 0, 0, -20, false, false, 0, 0},
        {"puzzle stage: a critical always, doubled", STAGE_EDIT, 10, kEnemy, {kSkill, 2, 101, kPhysicalCritical}, 0,
         0, -40, true, false, 0, 0},
        {"no critical without the right to one", STAGE_EDIT, 10, kEnemy, {kSkill, 2, 101, 0x2}, 0, 0, -20, false,
         false, 0, 0},
        {"puzzle stage: a chance ailment always takes, for its longest", STAGE_EDIT, 10, kEnemy,
         {.id = kSkill, .slots = {{2, 0.01}}}, 0, 0, -20, false, false, 6, 0},
        {"puzzle stage: poison on the party lasts 20", STAGE_EDIT, kEnemy, 10,
         {.id = kSkill, .slots = {{1, 0.01}}}, 0, 0, -20, false, false, 0, 20},
        {"puzzle stage: a sleeper wakes when hurt", STAGE_EDIT, 10, kEnemy, {kSkill}, 0, 3, -20, false, false, -999, 0},
        {"a boss is never critically hit", STAGE_EDIT, 10, kBoss, {kSkill, 2, 101, kPhysicalCritical}, 0, 0, -20,
         false, false, 0, 0},
        {"a boss is never killed at one hit", STAGE_EDIT, 10, kBoss, {.id = kSkill, .slots = {{105, 1.0}}}, 0, 0, -20,
         false, false, 0, 0},
        {"a one-hit kill takes all the HP", STAGE_EDIT, 10, kEnemy, {.id = kSkill, .slots = {{105, 1.0}}}, 0, 0, -50,
         false, true, 0, 0},
        {"a boss shrugs off chance ailments of skills", STAGE_EDIT, 10, kBoss, {.id = kSkill, .slots = {{2, 1.0}}}, 0,
         0, -20, false, false, 0, 0},
        {"a boss takes a fixed ailment as anyone", STAGE_EDIT, 10, kBoss, {.id = kSkill, .slots = {{2, -3.0}}}, 0, 0,
         -20, false, false, 3, 0},
        {"a boss sleeps 2 turns from an item", STAGE_EDIT, 10, kBoss, {.id = kSkill, .slots = {{2, 1.0}}},
         DRINK_FEVERCURE, 0, -20, false, false, 2, 0},
        {"an ailment guard refuses its code", STAGE_EDIT, 10, kEnemy, {.id = kSkill, .slots = {{3, 1.0}}}, 0, 0, -20,
         false, false, 0, 0},
    };
    for (const auto& c : cases) {
        // The checks read outcomes.front(), so units and records of the row before must be gone
        // first.
        DeleteAllUnits();
        scene->outcomes.clear();
        // Has to be set before Act, because the same skill resolves by chance or by certainty
        // depending on the stage.
        g_BtData.stage = c.stage;
        AddSkill(c.skill);
        // Actor and target stand side by side, the target one cell to the east, which is the
        // direction passed to Act.
        CBattleUnit* actor = Fighter(c.actor, 2, 2, 50, 30, 0);
        CBattleUnit* target = Fighter(c.target, 3, 2, 50, 30, 20);
        target->SetCounter(kCounterSleep, c.asleep);
        // The guard is chosen by the start of the case's name, so rewording that row would drop
        // the guard and let the confusion through.
        if (std::string(c.name).starts_with("an ailment guard"))
            target->status.equipFlags = 0x00040000; // confusion
        Act(actor, kSkill, kEast, false, c.item);
        ASSERT_FALSE(scene->outcomes.empty()) << c.name;
        const BtOutcome& record = scene->outcomes.front();
        EXPECT_EQ(record.targetSerial, target->serial) << c.name;
        EXPECT_EQ(record.hpChange, c.hp) << c.name;
        EXPECT_EQ(record.critical, c.critical) << c.name;
        EXPECT_EQ(record.oneHitKill, c.oneHitKill) << c.name;
        // The counters array starts at the first counter code, so each code is stored one place
        // lower.
        EXPECT_EQ(record.counters[kCounterSleep - 1], c.sleepRequest) << c.name;
        EXPECT_EQ(record.counters[kCounterPoison - 1], c.poisonRequest) << c.name;
        // Checked on every row, though only the guarded one carries the confusion code.
        EXPECT_EQ(record.counters[kCounterConfusion - 1], 0) << c.name;
    }
}

TEST_F(AttackResolution, GuardedTrapsAreHarmlessAndHealTrapsStillHeal)
{
    g_BtData.stage = STAGE_FOREST;
    SetUnitInfo(TRAP_DAMAGE_HP, 3);
    SetUnitInfo(TRAP_HEAL_HP, 3);
    // With an attack share of 0 only the addend of 10 counts, so the loss is exactly 10 whatever
    // the attack. The slot's -4.0 is a fixed poison of 4.
    AddSkill({.id = TRAP_DAMAGE_HP, .attackShare = 0, .addend = 10, .shape = 1, .range = 0, .slots = {{1, -4.0}}});
    // The same amount with target kind 1 comes out as a gain of 10 instead of a loss.
    AddSkill({.id = TRAP_HEAL_HP, .targetKind = 1, .attackShare = 0, .addend = 10, .shape = 1, .range = 0});
    BtItem card{};
    card.id = CARD_STAND;
    card.count = 1;
    const struct {
        const char* name;
        int32_t trap;
        uint32_t playerFlags;
        bool substitute;
        double hp;
        int32_t poison;
    } cases[] = {
        {"a trap hurts and poisons", TRAP_DAMAGE_HP, 0, false, -10, 4},
        {"the trap guard keeps it off", TRAP_DAMAGE_HP, 0x04000000, false, 0, 0},
        {"the substitute card keeps it off", TRAP_DAMAGE_HP, 0, true, 0, 0},
        {"a heal trap heals the unguarded", TRAP_HEAL_HP, 0, false, 10, 0},
        {"a heal trap heals the guarded", TRAP_HEAL_HP, 0x04000000, true, 10, 0},
    };
    for (const auto& c : cases) {
        DeleteAllUnits();
        scene->outcomes.clear();
        // The bag is emptied for each row; a card left from an earlier one would shield the player
        // where no substitute is wanted.
        g_BtData.tools.clear();
        if (c.substitute)
            g_BtData.tools.push_back(card);
        CBattleUnit* player = Fighter(10, 3, 2, 50);
        player->status.equipFlags = c.playerFlags;
        CBattleUnit* trap = CreateBattleUnit(c.trap);
        // The trap lies on the player's own cell, which is where an area of range 0 reaches.
        trap->SetCell(3, 2);
        EXPECT_TRUE(Act(trap, c.trap, 4)) << c.name;
        // A guarded trap still queues its record, with no HP change and no poison, and Act still
        // reports true.
        ASSERT_EQ(scene->outcomes.size(), 1u) << c.name;
        const BtOutcome& record = scene->outcomes.front();
        EXPECT_EQ(record.targetSerial, player->serial) << c.name;
        EXPECT_EQ(record.hpChange, c.hp) << c.name;
        EXPECT_EQ(record.counters[kCounterPoison - 1], c.poison) << c.name;
        EXPECT_EQ(record.attackerSerial, 0u) << c.name << ": a trap is nobody's attacker";
    }
}

TEST_F(AttackResolution, OnlyTheFirstTargetWaitsForTheHit)
{
    // Width 2 reaches three cells here: the one ahead at (3,2) and its neighbours at (3,1) and
    // (3,3).
    AddSkill({.id = kSkill, .width = 2, .hitTime = 0.5});
    CBattleUnit* player = Fighter(10, 2, 2, 50, 30);
    CBattleUnit* enemies[] = {Fighter(kEnemy, 3, 1, 50), Fighter(kEnemy, 3, 2, 50), Fighter(kEnemy, 3, 3, 50)};
    EXPECT_TRUE(Act(player, kSkill, kEast));
    ASSERT_EQ(scene->outcomes.size(), 3u);
    // Counts the delayed records without relying on which enemy comes first in the queue.
    int waiting = 0;
    for (const BtOutcome& record : scene->outcomes) {
        EXPECT_TRUE(std::any_of(std::begin(enemies), std::end(enemies),
                                [&](const CBattleUnit* e) { return e->serial == record.targetSerial; }));
        EXPECT_EQ(record.attackerSerial, player->serial);
        waiting += record.delay > 0 ? 1 : 0;
    }
    // The first record carries the whole hit time and the two after it have no delay, so the three
    // hits share one wait instead of adding up to 1.5 seconds.
    EXPECT_EQ(scene->outcomes[0].delay, 0.5);
    EXPECT_EQ(waiting, 1);
    // The 0.25 is the recovery that AddSkill gives every fixture skill.
    EXPECT_EQ(scene->waitTime, 0.5 + 0.25) << "hit time, then the recovery";
}

// The delay grows with the cells flown: from x 2 to x 5 is 3 cells, so 3 / 16 = 0.1875 seconds.
TEST_F(AttackResolution, AShotLandsAfterASixteenthOfASecondPerCell)
{
    AddSkill({.id = kSkill, .shape = kSkillAreaProjectile, .range = 0}); // the landing square only
    const struct {
        int32_t enemyX;
        double hitTime;
    } cases[] = {{3, 0.0625}, {5, 3 * 0.0625}, {7, 5 * 0.0625}};
    for (const auto& c : cases) {
        DeleteAllUnits();
        scene->outcomes.clear();
        // Cleared with the records, so that no wait from the shot before carries over into this
        // one.
        scene->waitTime = 0;
        CBattleUnit* player = Fighter(10, 2, 2, 50, 30);
        CBattleUnit* enemy = Fighter(kEnemy, c.enemyX, 2, 50);
        EXPECT_TRUE(Act(player, kSkill, kEast)) << c.enemyX;
        ASSERT_EQ(scene->outcomes.size(), 1u) << c.enemyX;
        EXPECT_EQ(scene->outcomes[0].targetSerial, enemy->serial);
        EXPECT_DOUBLE_EQ(scene->outcomes[0].delay, c.hitTime) << c.enemyX;
    }
}

// A thrown weapon that fell on a creature strikes that creature alone: its
// shot's reach is no blast around it, which would strike the thrower too.
TEST_F(AttackResolution, AThrownWeaponStrikesOnlyTheCreatureItFellOn)
{
    constexpr int32_t kThrownSword = 1010;
    // A range of 5 would cover the thrower, who stands only two cells from the landing cell, if it
    // were taken as a radius.
    AddSkill({.id = kSkill, .shape = kSkillAreaProjectile, .range = 5});
    CBattleUnit* player = Fighter(10, 2, 2, 50, 30);
    CBattleUnit* enemy = Fighter(kEnemy, 4, 2, 50);
    SetUnitInfo(kThrownSword, 2);
    CBattleUnit* thrown = CreateBattleUnit(kThrownSword);
    thrown->placed = false; // in flight it holds no cell of its own
    thrown->SetCell(enemy->cellX, enemy->cellY);
    // The weapon itself is the acting unit, already on the enemy's cell; the thrower takes no part
    // in the call.
    EXPECT_TRUE(Act(thrown, kSkill, kEast));
    ASSERT_EQ(scene->outcomes.size(), 1u);
    EXPECT_EQ(scene->outcomes[0].targetSerial, enemy->serial);
    EXPECT_TRUE(OutcomesFor(player).empty());
    delete thrown;
}

TEST_F(AttackResolution, ACounterAttackAnswersAsTheCounterSkill)
{
    // Only a race with this flag answers; race 120 below goes without it.
    SetRaceFlags(kEnemy, kRaceCounters);
    AddSkill({.id = kSkill, .flags = 0x2});
    // The answer is worked out from this row, not from the skill that was used. Attack share 0 and
    // addend 7 make it exactly 7, so the enemy's attack of 30 plays no part.
    AddSkill({.id = kCounterAttackSkill, .flags = 0x2, .attackShare = 0, .addend = 7});
    CBattleUnit* player = Fighter(10, 2, 2, 50, 30);
    CBattleUnit* enemy = Fighter(kEnemy, 3, 2, 50, 30);
    EXPECT_TRUE(Act(player, kSkill, kEast));
    // Both records come from the single Act call, the answer queued behind the hit that caused it.
    ASSERT_EQ(scene->outcomes.size(), 2u) << "the hit, then the answer";
    EXPECT_EQ(scene->outcomes[0].targetSerial, enemy->serial);
    EXPECT_EQ(scene->outcomes[0].attackerSerial, player->serial);
    const BtOutcome& answer = scene->outcomes[1];
    EXPECT_EQ(answer.targetSerial, player->serial);
    EXPECT_EQ(answer.hpChange, -7);
    EXPECT_EQ(answer.attackerSerial, 0u) << "the counter skill names no attacker";

    // An enemy without the counter flag takes it quietly; the counter never answers itself.
    scene->outcomes.clear();
    SetRaceFlags(120, 0);
    Fighter(120, 2, 3, 50);
    // The first enemy still stands to the east, but the blow goes to (2,3), so its counter flag is
    // not involved.
    EXPECT_TRUE(Act(player, kSkill, 4));
    EXPECT_EQ(scene->outcomes.size(), 1u);
}

TEST_F(AttackResolution, CardsAndSelfSkillsQueueOneRecordOnTheActor)
{
    const struct {
        const char* name;
        int32_t skill;
        int32_t item;
        // A pointer to the record's member lets one loop check a different flag for each row.
        bool BtOutcome::*flag; // null: no record at all
        bool result;
    } cases[] = {
        {"appraisal card", CARD_JUDG, CARD_JUDG, &BtOutcome::identifyCard, true},
        {"uncursing card", CARD_DISCURSE, CARD_DISCURSE, &BtOutcome::uncurseCard, true},
        {"refining card", CARD_REFINE, CARD_REFINE, &BtOutcome::refineCard, true},
        {"map card", CARD_MAP_OPEN, CARD_MAP_OPEN, &BtOutcome::mapCard, true},
        {"erasure card", CARD_ERASURE, CARD_ERASURE, &BtOutcome::erasureCard, true},
        {"return card", CARD_RETURN, CARD_RETURN, nullptr, false},
        {"down to 1 HP", 31, 0, &BtOutcome::hpToOne, true},
        {"trap sight", 32, 0, &BtOutcome::revealTraps, true},
        {"traps everywhere", 884, 0, &BtOutcome::trapField, true},
        {"a summon", 822, 0, &BtOutcome::summon, true},
    };
    // Only the skills get rows here; the cards are resolved from the item id in the action.
    for (int32_t id : {31, 32, 884, 822})
        AddSkill({.id = id, .targetKind = 5, .hitTime = 0.25});
    for (const auto& c : cases) {
        DeleteAllUnits();
        scene->outcomes.clear();
        // The return card sets both the exit request and a script variable, so both are cleared
        // before each row.
        scene->exitRequested = false;
        m_script.variables.clear();
        // Cards are used by the player's race 10, skills by race 820, so the skill rows also cover
        // an actor other than the player.
        CBattleUnit* actor = Fighter(c.item != 0 ? 10 : 820, 2, 2, 50);
        Fighter(kEnemy, 3, 2, 50);
        BtAction action = MakeAction(kActionUse, actor, kEast, c.skill);
        action.member = c.item;
        // An arbitrary bag position that must arrive unchanged in the record of a card.
        action.cardIndex = 4;
        const double values[7] = {};
        // Called directly rather than through Act, which fixes the start time at 0. Starting at
        // 0.5, a card's record waits 0.5, while a skill adds its hit time of 0.25 and waits 0.75.
        EXPECT_EQ(ResolveAttack(scene, action, values, 0.5, false, false), c.result) << c.name;
        // The return card acts at once on the scene and the script: the call gives false, queues
        // nothing and asks for the exit.
        if (c.flag == nullptr) {
            EXPECT_TRUE(scene->outcomes.empty()) << c.name;
            EXPECT_EQ(m_script.variables["BtlResult"], BTLRSL_RETURN) << c.name;
            EXPECT_TRUE(scene->exitRequested) << c.name;
            continue;
        }
        ASSERT_EQ(scene->outcomes.size(), 1u) << c.name << ": the enemy ahead is not reached";
        const BtOutcome& record = scene->outcomes[0];
        EXPECT_EQ(record.targetSerial, actor->serial) << c.name;
        EXPECT_TRUE(record.*c.flag) << c.name;
        EXPECT_EQ(record.delay, c.item != 0 ? 0.5 : 0.75) << c.name << ": the start time, or the hit time of a skill";
        if (c.item != 0) {
            EXPECT_EQ(record.cardIndex, 4) << c.name;
        }
    }
}

} // namespace
