/*
 * Checks how a numeric effect kind becomes spawns and sounds, at once or after a delay.
 * CreateDelayEffect queues an entry on layer 16, a later UpdateAllEffects fires it, and the
 * fixture's spy and sound player note the calls, so the tests compare names and arguments rather
 * than particles. The spy has to be set before the update that fires a kind. Recorded spawns and
 * sounds pile up over a test, so their order and indexes matter wherever they are not cleared in
 * between.
 */
#include <climits>
#include <string>
#include <vector>

#include "effects/DelayEffect.h"
#include "effects/EffectKinds.h"
#include "tests/effects/EffectsFixture.h"

namespace {

using DelayEffectTest = EffectsFixture;

// The height of 7 tells a spawn placed at P from one with a fixed height. The two points differ
// only in x, so the direction between them is exactly (1, 0, 0).
const float kAt[3] = {10.0f, 7.0f, -5.0f};
const float kTarget[3] = {20.0f, 7.0f, -5.0f}; // ahead along x

// Fires the kind at once: created, then its first update.
void Fire(int32_t kind, float value = 1.0f, double param2 = 0.0)
{
    // A failed ASSERT here leaves only this helper, not the calling test, which then goes on and
    // fails on the missing spawn.
    ASSERT_TRUE(CreateDelayEffect(kind, kAt, value, 0.0, kTarget, param2));
    // Even with a delay of 0 nothing is spawned by the create call itself; the entry fires in an
    // update, and a step of zero is enough.
    UpdateAllEffects(0.0);
}

TEST_F(DelayEffectTest, EachCodeReachesItsRow)
{
    SpyOnSpawns();
    struct Case {
        int32_t kind;
        std::vector<std::string> spawns;
    };
    // Names are listed in the order of the calls. Kind 31 makes two spawns in one firing, and 32
    // is expected to make none.
    const std::vector<Case> cases = {
        {11, {"SpawnKaedeSkill1"}}, {12, {"SpawnRotateHitBlue"}}, {13, {"SpawnDownHitEx"}},
        {14, {"SpawnUpperHitEx"}}, {15, {"SpawnRotateHitRedM"}}, {16, {"SpawnRotateHitRedS"}},
        {17, {"SpawnRotateHitRedL"}}, {21, {"SpawnWaveImpact"}}, {22, {"SpawnImpact"}},
        {23, {"SpawnTsubakiSkill3"}}, {24, {"SpawnStormHit"}},
        {31, {"SpawnBadStatusWhite", "SpawnCureStatusWhite"}}, {32, {}}, {34, {"SpawnGodPower"}},
        {200, {"SpawnShotBall"}}, {750, {"SpawnShotBall"}}, {231, {"SpawnGlaciationS"}},
        {331, {"SpawnThunderBallWithSound"}}, {811, {"SpawnRotateHitCoral"}}, {821, {"SpawnCrush"}},
        {831, {"SpawnHitThrustRed"}}, {841, {"SpawnHitThrustBlue"}}, {850, {"SpawnEffectSuck"}},
        {860, {"SpawnHitFloat2"}}, {870, {"SpawnCriticalHitOrange"}}, {871, {"SpawnFlare"}},
        {872, {"SpawnThunderOrange"}}, {892, {"SpawnCureStatusRed"}}, {902, {"SpawnCureStatusRed"}},
        {6060, {"SpawnCureStatusRed"}}, {931, {"SpawnRotateHitOrange"}}, {961, {"SpawnBadStatusYellow"}},
        {962, {"SpawnBadStatusYellow"}}, {8400, {"SpawnBadStatusYellow"}}, {1001, {"SpawnGungnirHit"}},
        {5010, {"SpawnCureStatusOrange"}}, {6061, {"SpawnCureStatusOrange"}}, {5011, {"SpawnCureStatusBlue"}},
        {6062, {"SpawnCureStatusBlue"}}, {6010, {"SpawnExplodeRed"}}, {6011, {"SpawnExplodePurple"}},
        {6012, {"SpawnExplodeRed"}}, {6013, {"SpawnExplodePurple"}}, {6014, {"SpawnExplodeRed"}},
        {6015, {"SpawnExplodePurple"}}, {6030, {"SpawnCureStatusWhite"}}, {6040, {"SpawnBadStatusGreen"}},
        {6041, {"SpawnBadStatusPink"}}, {6042, {"SpawnBadStatusOrange"}}, {6043, {"SpawnBadStatusWhite"}},
        {6044, {"SpawnBadStatusPurple"}}, {6045, {"SpawnBadStatusRed"}}, {7000, {"SpawnHealBlueS"}},
        {7080, {"SpawnHealBlueS"}}, {8010, {"SpawnHealBlueS"}}, {7001, {"SpawnHealBlueM"}},
        {7081, {"SpawnHealBlueM"}}, {8011, {"SpawnHealBlueM"}}, {7002, {"SpawnHealBlueL"}},
        {7082, {"SpawnHealBlueL"}}, {8012, {"SpawnHealBlueL"}}, {7040, {"SpawnCureStatusPurple"}},
        {7050, {"SpawnFireS"}}, {7051, {"SpawnFireM"}}, {7052, {"SpawnFireL"}}, {7060, {"SpawnThunderS"}},
        {7061, {"SpawnThunderM"}}, {7062, {"SpawnThunderL"}}, {7090, {"SpawnScreenFade"}},
        {8000, {"SpawnHealYellowS"}}, {8001, {"SpawnHealYellowM"}}, {8002, {"SpawnHealYellowL"}},
        {8020, {"SpawnHealPurpleM"}}, {8100, {"SpawnExplodeYellow"}}, {8101, {"SpawnExplodeYellow"}},
        {8110, {"SpawnExplodeRed"}}, {8401, {"SpawnBadStatusBlack"}}, {12000, {"SpawnMissPopup"}},
        {12001, {"SpawnLevelUpPopup"}}, {12002, {"SpawnNumberPopup"}}, {12007, {"SpawnNumberPopup"}},
        {13000, {"SpawnHitSparkRed"}}, {13001, {"SpawnHitSparkBlue"}}, {13002, {"SpawnSkillOrange"}},
        {13003, {"SpawnSkillBlue"}}, {13004, {"SpawnMoveFireRed"}}, {13005, {"SpawnMoveFireSpear"}},
        {13006, {"SpawnCriticalHitBlue"}}, {13007, {"SpawnCriticalHitRed"}}, {13008, {"SpawnMoveFireBlue"}},
        {13009, {"SpawnGlaciationL"}},
        // Kinds of the built-in skill-effect table without a row of their own.
        {33, {"SpawnHitSparkRed"}}, {852, {"SpawnHitSparkRed"}}, {855, {"SpawnHitSparkRed"}},
        {856, {"SpawnHitSparkRed"}}, {881, {"SpawnHitSparkRed"}}, {5001, {"SpawnHitSparkRed"}},
        {5002, {"SpawnHitSparkRed"}}, {6063, {"SpawnHitSparkRed"}}, {6064, {"SpawnHitSparkRed"}},
        {6065, {"SpawnHitSparkRed"}}, {6090, {"SpawnHitSparkRed"}}, {6091, {"SpawnHitSparkRed"}},
        {8210, {"SpawnHitSparkRed"}}, {8220, {"SpawnHitSparkRed"}}, {8230, {"SpawnHitSparkRed"}},
        {8240, {"SpawnHitSparkRed"}}, {8250, {"SpawnHitSparkRed"}}, {8270, {"SpawnHitSparkRed"}},
        {8402, {"SpawnHitSparkRed"}}, {8403, {"SpawnHitSparkRed"}}, {5, {"SpawnHitSparkRed"}},
    };
    for (const Case& c : cases) {
        // The spy only appends, so without this each case would also see the spawns of those
        // before it.
        spawns.clear();
        Fire(c.kind);
        EXPECT_EQ(SpawnNames(), c.spawns) << c.kind;
    }
    // Every row of the table was fired above.
    for (int i = 0; i < g_EffectKindRowCount; ++i) {
        const EffectKindRow& row = g_EffectKindRows[i];
        if (row.first <= 2)
            continue; // the sound and the voice, which spawn nothing
        bool covered = false;
        for (const Case& c : cases)
            covered = covered || FindEffectKindRow(c.kind) == &row;
        EXPECT_TRUE(covered) << row.first;
    }
}

TEST_F(DelayEffectTest, KindsPlaceAndScaleTheirSpawns)
{
    SpyOnSpawns();
    Fire(5);
    Fire(931);
    Fire(831);
    Fire(13004, 1.0f, 0.75);
    Fire(6010);
    Fire(8110);
    Fire(8100);
    Fire(8101);
    // Each kind fired above makes one spawn, so the indexes below follow the order of the calls: 0
    // is kind 5, 3 is 13004, 6 and 7 are 8100 and 8101. The size is asserted first because a
    // missing spawn would shift them all.
    ASSERT_EQ(spawns.size(), 8u);
    EXPECT_EQ(spawns[0].args.scale, 1.0f) << "the default red spark has scale 1";
    EXPECT_EQ(spawns[0].args.at.y, 7.0f);
    EXPECT_EQ(spawns[1].args.at.y, 1.0f) << "931 is at height 1 whatever P's";
    EXPECT_EQ(spawns[1].args.at.x, 10.0f);
    // P + 2.5 dir + (0, 5, 0) with dir along x.
    EXPECT_FLOAT_EQ(spawns[2].args.at.x, 12.5f);
    EXPECT_FLOAT_EQ(spawns[2].args.at.y, 12.0f);
    // Here "toward" is a direction of length 1, while for 13004 below it is the target point
    // itself, with x = 20.
    EXPECT_FLOAT_EQ(spawns[2].args.toward.x, 1.0f);
    EXPECT_EQ(spawns[3].args.param, 0.75) << "13004 passes its parameter as the travel time";
    EXPECT_EQ(spawns[3].args.toward.x, 20.0f);
    // Kinds 6010 and 8110 must give the same explosion at the same scale.
    EXPECT_EQ(spawns[4].name, spawns[5].name);
    EXPECT_EQ(spawns[4].args.scale, spawns[5].args.scale);
    for (int i = 6; i < 8; ++i) {
        EXPECT_EQ(spawns[i].name, "SpawnExplodeYellow");
        EXPECT_EQ(spawns[i].args.scale, 3.0f);
    }
}

TEST_F(DelayEffectTest, PopupKindsReadTheirValueAsANumber)
{
    SpyOnSpawns();
    ASSERT_TRUE(CreateDelayEffectWithValue(12000, kAt, 55, 0.0));
    // The lowest int is the extreme case: it must reach the popup unchanged, with no negation or
    // rounding on the way.
    ASSERT_TRUE(CreateDelayEffectWithValue(12002, kAt, INT_MIN, 0.0));
    ASSERT_TRUE(CreateDelayEffectWithValue(12007, kAt, 123, 0.0));
    // All three entries are due at once and fire in this one update, in the order they were
    // created.
    UpdateAllEffects(0.0);
    ASSERT_EQ(spawns.size(), 3u);
    EXPECT_EQ(spawns[0].name, "SpawnMissPopup");
    EXPECT_EQ(spawns[1].args.value, INT_MIN);
    EXPECT_EQ(spawns[1].args.param, 2.0) << "style = kind - 12000";
    EXPECT_EQ(spawns[2].args.value, 123);
    EXPECT_EQ(spawns[2].args.param, 7.0);
}

TEST_F(DelayEffectTest, AFlashAndTwoSoundsOnSevenThousandNinety)
{
    SpyOnSpawns();
    Fire(7090);
    EXPECT_EQ(SpawnNames(), std::vector<std::string>{"SpawnScreenFade"});
    ASSERT_EQ(sounds.size(), 2u);
    // The player receives a path, so only the sound's name is looked for in it. The order of the
    // two sounds is part of the check.
    EXPECT_NE(sounds[0].path.find("ef933"), std::string::npos);
    EXPECT_NE(sounds[1].path.find("ef376"), std::string::npos);
}

TEST_F(DelayEffectTest, ADelayFiresOnTheUpdateWhoseStepsReachIt)
{
    SpyOnSpawns();
    // This kind is created without a target, so a null target pointer has to be accepted.
    ASSERT_TRUE(CreateDelayEffect(13000, kAt, 1.0f, 0.05, nullptr, 0.0));
    // The steps add up to 0, 0.02, 0.04 and 0.06 s. The delay of 0.05 s is first reached by the
    // fourth, so the entry fires up to one step late and never early.
    const double steps[] = {0.0, 0.02, 0.02, 0.02};
    std::vector<size_t> fired;
    for (double step : steps) {
        UpdateAllEffects(step);
        // This is the running total of spawns, so a second firing would show up as a 2.
        fired.push_back(spawns.size());
    }
    EXPECT_EQ(fired, (std::vector<size_t>{0, 0, 0, 1}));
    EXPECT_EQ(g_EffectLayerCounts[16], 0) << "deleted in the update that fires";
}

TEST_F(DelayEffectTest, DelayedSoundsAndVoices)
{
    EXPECT_TRUE(PlaySeDelayed("se010", 100, 0.0));
    EXPECT_EQ(sounds.size(), 1u);
    EXPECT_EQ(g_EffectLayerCounts[16], 0) << "a sound without delay queues nothing";
    EXPECT_TRUE(PlaySeDelayed("se011", 50, 0.1));
    EXPECT_TRUE(PlayVoiceDelayed("Ka01", 0.1));
    // The sound and the voice each hold one entry, counted as soon as they are queued and before
    // any update.
    EXPECT_EQ(g_EffectLayerCounts[16], 2);
    UpdateAllEffects(0.0);
    UpdateAllEffects(0.1);
    // One immediate sound and two delayed ones. Voices reach the same recording player as sounds,
    // and entries due together play in the order they were queued.
    ASSERT_EQ(sounds.size(), 3u);
    EXPECT_NE(sounds[1].path.find("se011"), std::string::npos);
    // With the fixture's master volume of 10000, a volume of 50 reaches the player as -5000.
    EXPECT_EQ(sounds[1].volume, -5000);
    EXPECT_NE(sounds[2].path.find("Ka01"), std::string::npos);
}

} // namespace
