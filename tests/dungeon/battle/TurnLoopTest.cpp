#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/PartySaveServices.h"
#include "core/SaveData.h"
#include "dungeon/RescueServices.h"
#include "dungeon/battle/TurnGrants.h"
#include "dungeon/battle/TurnLoop.h"
#include "dungeon/stage/StageFunctions.h"
#include "engine/system/Clock.h"
#include "platform/dinput/DInput.h"
#include "platform/win32/Sync.h"
#include "render/VertexMgr.h"
#include "script/VariableStore.h"
#include "tests/dungeon/battle/BattleWorld.h"
#include "tests/render/HeapCounter.h"
#include "tools/common/HeadlessDevice.h"

namespace {

// Counts the party blocks pushed; each block holds the count so far.
class CountingPartySave final : public PartySaveServices {
public:
    bool SaveParty(SaveData* save) override
    {
        ++saves;
        save->data.push_back(static_cast<BYTE>(saves));
        return true;
    }
    bool CheckParty(const BYTE*, size_t) override { return true; }
    bool LoadParty(const BYTE*, size_t) override { return true; }

    int saves = 0;
};

// A maze counter whose server never answers: every job it is handed runs
// on, and a wait for them lasts as long as it may (cut to a fifth of a
// second here, which is still twice a turn's allowance).
class StalledMazeCounter final : public RescueServices {
public:
    StalledMazeCounter() { SetRescueServices(this); }
    ~StalledMazeCounter() override { SetRescueServices(nullptr); }

    bool QueryRescue(int, RescueRecord*) override { return false; }
    bool SearchRescue(int, int, int, RescueRecord*) override { return false; }
    void CountMazePlayAsync(std::shared_ptr<CRITICAL_SECTION> section, int) override
    {
        jobs.push_back(std::move(section));
    }
    int WaitMazeCounterThreads(DWORD milliseconds) override
    {
        waits.push_back(milliseconds);
        Sleep(std::min<DWORD>(milliseconds, 200));
        return static_cast<int>(jobs.size());
    }

    std::vector<std::shared_ptr<CRITICAL_SECTION>> jobs;
    std::vector<DWORD> waits;
};

class TurnLoopTest : public BattleWorld {
protected:
    TurnLoopTest() : m_savedRecord(g_SaveData) { m_player = Put(RACE_KAEDE, 2, 2); }
    ~TurnLoopTest() override
    {
        SetPartySaveServices(nullptr);
        g_SaveData = m_savedRecord;
    }
    // The field's update runs the effects, which need a device.
    void SetUp() override { ASSERT_TRUE(MakeHeadlessDevice(64, 48, true)); }
    void TearDown() override { ReleaseHeadlessDevice(); }

    // Seconds of waiting the frame took off.
    double StepTaken(double dt)
    {
        scene->waitTime = 100.0;
        UpdateBattleScene(dt);
        return 100.0 - scene->waitTime;
    }

    CBattleUnit* m_player;

private:
    SaveData m_savedRecord;
};

TEST_F(TurnLoopTest, CtrlSpeedsUpOnlyWhenNothingStandsBesideThePlayer)
{
    struct Case {
        const char* name;
        bool ctrl;
        bool skipSetting;
        bool acted;
        bool enemyBeside;
        bool armed;
        double step;
    };
    const Case cases[] = {
        {"no request", false, false, true, false, true, 0.05},
        {"acted, alone", true, false, true, false, true, 0.2},
        {"not acted, not moving", true, false, false, false, true, 0.05},
        {"enemy beside after acting", true, false, true, true, true, 0.05},
        {"setting on, enemy beside", true, true, false, true, true, 0.2},
        {"not armed", true, true, true, false, false, 0.05},
    };
    for (const Case& c : cases) {
        CBattleUnit* enemy = c.enemyBeside ? Put(110, 3, 3) : nullptr;
        ReleaseAll();
        Hold(DIK_LCONTROL, c.ctrl);
        g_BtlSkipEnable = c.skipSetting ? 1 : 0;
        scene->playerActed = c.acted;
        scene->fastArmed = c.armed;
        EXPECT_NEAR(StepTaken(0.05), c.step, 1e-9) << c.name;
        EXPECT_EQ(scene->fastHeld, c.ctrl) << c.name;
        delete enemy;
    }
    // However fast, one frame takes at most 0.225 s.
    Hold(DIK_RCONTROL);
    g_BtlSkipEnable = 1;
    scene->fastArmed = true;
    EXPECT_NEAR(StepTaken(0.1), 0.225, 1e-9);
}

TEST_F(TurnLoopTest, PlayerMovingCountsAsActedForTheSpeedUp)
{
    Hold(DIK_LCONTROL);
    m_player->MoveTo(CellPosition(3, 2), 1.0, LinearEase);
    EXPECT_NEAR(StepTaken(0.05), 0.2, 1e-9);
}

TEST_F(TurnLoopTest, ASavePointFloorRefreshesRecordZeroAtEachPlayerPhase)
{
    CountingPartySave party;
    SetPartySaveServices(&party);
    g_SaveData.data.assign(4, 0);
    g_SaveData.chunks = {{0, 4}};
    g_BtData.stageType = STAGETYPE_SAVEPOINT;
    scene->autoSavePending = false;

    for (int phase = 1; phase <= 2; ++phase) {
        scene->state = 1;
        SetHasTurn(*m_player, false);
        // Turns pass until the player's comes.
        for (int frame = 0; frame < 10 && scene->state != 4; ++frame)
            UpdateBattleScene(0.05);
        ASSERT_EQ(scene->state, 4) << phase;
        EXPECT_EQ(party.saves, phase);
        // Record 0 keeps its script block; only the party block is new.
        ASSERT_EQ(g_SaveData.chunks.size(), 2u);
        EXPECT_EQ(g_SaveData.chunks.front(), (std::pair<int32_t, int32_t>{0, 4}));
        EXPECT_EQ(g_SaveData.data.back(), phase);
        // The player phase itself saves nothing more.
        UpdateBattleScene(0.05);
        EXPECT_EQ(party.saves, phase);
    }

    g_BtData.stageType = STAGETYPE_DUNGEON;
    scene->state = 1;
    SetHasTurn(*m_player, false);
    for (int frame = 0; frame < 10 && scene->state != 4; ++frame)
        UpdateBattleScene(0.05);
    EXPECT_EQ(scene->state, 4);
    EXPECT_EQ(party.saves, 2);
}

TEST_F(TurnLoopTest, StoryModeStopsTheLoopButNotTheField)
{
    g_GameMode = MODE_ADV;
    scene->state = 1;
    m_player->MoveTo(CellPosition(3, 2), 1.0, LinearEase);
    for (int frame = 0; frame < 20; ++frame)
        UpdateBattleScene(0.05);
    EXPECT_EQ(scene->turnCount, 0);
    EXPECT_EQ(scene->state, 1);
    // The unit still walked for a second.
    EXPECT_TRUE(m_player->motion.empty());
    EXPECT_FLOAT_EQ(m_player->position.x, CellPosition(3, 2).x);

    g_GameMode = MODE_BATTLE;
    for (int frame = 0; frame < 10 && scene->state != 4; ++frame)
        UpdateBattleScene(0.05);
    EXPECT_EQ(scene->state, 4);
    EXPECT_EQ(scene->turnCount, 6);
}

// A heal's number shows over the unit and fades, also when it fires as the
// stage hands control back to the story or under a story scene: the field
// goes on ageing the effects it draws.
TEST_F(TurnLoopTest, AHealNumberFadesWhenTheStoryTakesOver)
{
    struct Case {
        const char* name;
        bool ending; // the stage is to hand control back once the heal is applied
        int mode;    // while the heal waits
    };
    const Case cases[] = {
        {"the floor ends right after the heal", true, MODE_BATTLE},
        {"a story scene runs over the floor", false, MODE_ADV},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_player->status.param.values[kStatMaxHp] = 20;
        m_player->status.param.values[kStatHp] = 19;
        BtOutcome& heal = scene->outcomes.emplace_back();
        heal.SetTarget(m_player);
        heal.hpChange = 1;
        heal.delay = 0.2;
        heal.ready = 1;
        scene->winRequested = c.ending;
        g_GameMode = c.mode;
        bool shown = false;
        for (int frame = 0; frame < 120; ++frame) {
            UpdateBattleScene(1.0 / 60.0);
            shown = shown || (g_VertexMgrTable[5] != nullptr && g_VertexMgrTable[5]->m_pool.HasLive());
        }
        EXPECT_EQ(g_GameMode, MODE_ADV);
        EXPECT_TRUE(shown) << "the number showed";
        EXPECT_TRUE(g_VertexMgrTable[5] == nullptr || !g_VertexMgrTable[5]->m_pool.HasLive()) << "and faded";
        g_GameMode = MODE_BATTLE;
    }
}

TEST_F(TurnLoopTest, TheLoopWaitsForTheSceneBeforeTurnsGoOn)
{
    struct Case {
        const char* name;
        void (*hold)(CBtScene&);
    };
    const Case cases[] = {
        {"wait time", [](CBtScene& s) { s.waitTime = 1.0; }},
        {"an outcome not ready",
         [](CBtScene& s) {
             BtOutcome& waiting = s.outcomes.emplace_back();
             waiting.SetTarget(g_PlayerUnit); // a record of a unit that is gone would be dropped
             waiting.delay = 10.0;
         }},
        {"field changes pending", [](CBtScene& s) { s.battleField->SetWait(1.0); }},
    };
    for (const Case& c : cases) {
        scene->state = 1;
        scene->turnCount = 0;
        scene->outcomes.clear();
        scene->waitTime = 0;
        scene->battleField->CancelChanges(kAllFieldChannels);
        c.hold(*scene);
        UpdateBattleScene(0.05);
        EXPECT_EQ(scene->turnCount, 0) << c.name;
    }
}

TEST_F(TurnLoopTest, AnEndRequestHandsControlBackOnceTheQueueIsEmpty)
{
    m_player->status.level = 7;
    scene->winRequested = true;
    scene->outcomes.emplace_back();
    scene->outcomes.back().ready = true;
    scene->outcomes.back().delay = 10.0;
    UpdateBattleScene(0.05);
    EXPECT_EQ(g_GameMode, MODE_BATTLE);

    scene->outcomes.clear();
    UpdateBattleScene(0.05);
    EXPECT_EQ(g_GameMode, MODE_ADV);
    EXPECT_TRUE(scene->inputBlocked);
    EXPECT_FALSE(scene->winRequested);
    EXPECT_EQ(g_BtData.player.level, 7);
}

TEST_F(TurnLoopTest, ASuspendRequestSetsTheSaveResult)
{
    SetVar("BtlResult", 0);
    scene->state = 4;
    scene->autoSavePending = false;
    scene->saveRequested = true;
    UpdateBattleScene(0.05);
    EXPECT_EQ(GetVar("BtlResult"), BTLRSL_SAVE);
    EXPECT_EQ(g_GameMode, MODE_ADV);
    EXPECT_FALSE(scene->saveRequested);
}

// On a maze floor each player phase saves and hands the counter a job, but
// only the suspend waits for the jobs: a stalled counter server never holds
// up the player's phase.
TEST_F(TurnLoopTest, OnlyTheSuspendWaitsForAStalledMazeCounter)
{
    StalledMazeCounter counter; // stands for the maze counter of a maze floor
    g_GameMode = MODE_BATTLE;
    scene->state = 4;
    scene->autoSavePending = true;
    for (int phase = 1; phase <= 3; ++phase) {
        const double start = GetClockSeconds();
        UpdateBattleScene(1.0 / 60.0);
        EXPECT_LT(GetClockSeconds() - start, 0.1) << "the phase's save does not stall it";
        EXPECT_EQ(counter.jobs.size(), static_cast<size_t>(phase)) << "each save starts a job";
        scene->autoSavePending = true; // as an action that uses up a turn sets it
    }
    EXPECT_TRUE(counter.waits.empty()) << "no phase waits for the jobs";

    scene->saveRequested = true;
    UpdateBattleScene(1.0 / 60.0);
    EXPECT_EQ(g_GameMode, MODE_ADV);
    EXPECT_EQ(GetVar("BtlResult"), BTLRSL_SAVE);
    EXPECT_EQ(counter.waits, std::vector<DWORD>{kMazeCounterWaitMs}) << "the suspend waits once, at most 5 s";
}

TEST_F(TurnLoopTest, ALeavingUnitLandsElsewhereAndTheRequestIsDone)
{
    SetFloor({"#######", "#11111#", "#11111#", "#11111#", "#######"});
    CBattleUnit* enemy = Put(110, 3, 2);
    scene->SetLeavingUnit(enemy);
    scene->leavePending = true;
    scene->leaveEscaped = true;
    UpdateBattleScene(0.05);
    EXPECT_FALSE(scene->leavePending);
    EXPECT_EQ(scene->LeavingUnit(), nullptr);
    EXPECT_GE(scene->waitTime, 0.95);
    // It rises first, and lands on its new cell after the rise.
    EXPECT_GT(enemy->offset.y, 0.0f);
    for (int frame = 0; frame < 40; ++frame)
        UpdateBattleScene(0.05);
    EXPECT_FLOAT_EQ(enemy->offset.y, 0.0f);
    EXPECT_FLOAT_EQ(enemy->position.x, CellPosition(enemy->cellX, enemy->cellY).x);

    // A leaving unit that is gone leaves nothing behind.
    CBattleUnit* gone = Put(110, 4, 2);
    scene->SetLeavingUnit(gone);
    scene->leavePending = true;
    delete gone;
    scene->waitTime = 0;
    UpdateBattleScene(0.05);
    EXPECT_FALSE(scene->leavePending);
}

TEST_F(TurnLoopTest, SettlingWaitsForDeparturesWaitsAndThingsInFlight)
{
    EXPECT_FALSE(SettleFlyingObject());
    scene->waitTime = 0.5;
    EXPECT_TRUE(SettleFlyingObject());
    scene->waitTime = 0;

    CBattleUnit* leaving = Put(110, 5, 5);
    leaving->removing = true;
    EXPECT_TRUE(SettleFlyingObject());
    leaving->removing = false;
    leaving->dead = true;
    leaving->FadeTo(0x00FFFFFF, 1.0, LinearEase);
    EXPECT_TRUE(SettleFlyingObject());
    delete leaving;

    // A thrown item still flying holds the loop; once down on a creature it
    // is used up there and the slot is free.
    CBattleUnit* thrown = CreateBattleUnit(1010);
    thrown->inFlight = true;
    thrown->item.extra = 1.0;
    thrown->MoveTo(CellPosition(4, 2), 0.5, LinearEase);
    scene->SetFlyingObject(thrown);
    const uint64_t serial = thrown->serial;
    EXPECT_TRUE(SettleFlyingObject());
    EXPECT_EQ(scene->FlyingObject(), thrown);
    thrown->CancelMotion(kMotionAll);
    EXPECT_TRUE(SettleFlyingObject());
    EXPECT_EQ(FindUnitBySerial(serial), nullptr);
    EXPECT_EQ(scene->flyingObjectSerial, 0u);
    EXPECT_FALSE(SettleFlyingObject());

    // One that is gone already leaves nothing to wait for.
    CBattleUnit* lost = CreateBattleUnit(1010);
    scene->SetFlyingObject(lost);
    delete lost;
    EXPECT_FALSE(SettleFlyingObject());
    EXPECT_EQ(scene->flyingObjectSerial, 0u);
}

// Enemies of several kinds on two rooms joined by a passage, from a known
// random state, while the player waits its turns: where each ends, the
// player's HP and the draws taken pin every decision they made on the way.
TEST_F(TurnLoopTest, ASeededFloorPlaysTheSameTurns)
{
    SetFloor({
        "##############",
        "#111##########",
        "#111+++++#222#",
        "#111####+#222#",
        "#111####++222#",
        "##############",
    });
    m_player->SetCell(2, 2); // it stood there before the floor was laid
    m_player->status.param.values[kStatHp] = 1000;
    m_player->status.param.values[kStatMaxHp] = 1000;
    struct Enemy {
        int32_t race;
        RoguePoint start;
        RoguePoint end;
    };
    const Enemy enemies[] = {
        {RACE_RACOONDOG, {11, 2}, {11, 3}}, {RACE_RACOONDOG, {12, 4}, {11, 4}},
        {RACE_SPIDER, {10, 3}, {11, 2}},    {RACE_NURARIHYON, {6, 2}, {3, 1}},
        {RACE_PRETA, {3, 4}, {3, 3}},       {RACE_NURIKABE, {12, 2}, {8, 4}},
        {RACE_CAT, {1, 4}, {2, 2}},         {RACE_TOAD, {8, 3}, {3, 2}},
    };
    std::vector<CBattleUnit*> units;
    for (const Enemy& e : enemies) {
        units.push_back(Put(e.race, e.start.x, e.start.y));
        units.back()->status.param.values[kStatHp] = 50;
        units.back()->status.param.values[kStatMaxHp] = 50;
    }
    units[4]->item.id = 5000; // the preta runs with what it stole
    const CRandom before = g_Random;
    Hold(DIK_LCONTROL); // Ctrl with Enter waits a turn
    Hold(DIK_RETURN);
    int turns = 0;
    for (int frame = 0; frame < 4000 && turns < 12; ++frame) {
        NextInputFrame();
        const bool playerPhase = scene->state == 4;
        UpdateBattleScene(1.0 / 60.0);
        if (playerPhase && scene->state != 4)
            ++turns;
    }
    ASSERT_EQ(turns, 12);
    for (size_t i = 0; i < units.size(); ++i) {
        EXPECT_EQ(units[i]->cellX, enemies[i].end.x) << "enemy " << i;
        EXPECT_EQ(units[i]->cellY, enemies[i].end.y) << "enemy " << i;
    }
    EXPECT_EQ(+m_player->status.param.values[kStatHp], 436) << "the blows it took";
    EXPECT_EQ(scene->turnCount, 72);
    EXPECT_EQ(DrawsSince(before), 561);
}

TEST_F(TurnLoopTest, ThePlayersIdleTurnAllocatesNothing)
{
    SetFloor({"#########", "#1111111#", "#1111111#", "#1111111#", "#########"});
    for (int32_t x = 4; x <= 6; ++x)
        Put(110, x, 1);
    scene->state = 4;
    scene->autoSavePending = false;
    Hold(DIK_LSHIFT); // markers too
    for (int frame = 0; frame < 10; ++frame)
        UpdateBattleScene(1.0 / 60.0);
    ASSERT_EQ(scene->state, 4);
    const size_t before = HeapAllocations();
    for (int frame = 0; frame < 60; ++frame) {
        NextInputFrame();
        UpdateBattleScene(1.0 / 60.0);
    }
    EXPECT_EQ(HeapAllocations(), before);
    EXPECT_FALSE(Field().rangeTiles.empty());
}

} // namespace
