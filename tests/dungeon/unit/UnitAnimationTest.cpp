/*
 * Drives units through labels, motions, sounds and status counters with hand-fed frame times and
 * compares their public state after each step. A label goes in through SetActionAnime, and Update
 * counts down its delay, fires it and later moves on to the next one; MoveTo, FadeTo, ScaleTo and
 * OffsetTo queue motions that the same Update advances. The sums of the frame times therefore
 * decide what has happened by each check. VoiceRecorder and the Recorder struct take the place of
 * the sound player and the smoke service.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "effects/SmokeAround.h"
#include "effects/Sound.h"
#include "core/Settings.h"
#include "tests/dungeon/unit/UnitWorld.h"
#include "tests/support/EffectRegistryScope.h"
#include "tests/support/LogCapture.h"

namespace {

// The voices played while it lives, by file name without folder and
// extension, at full voice volume.
class VoiceRecorder {
public:
    VoiceRecorder() : m_savedVolume(g_VoiceVolume)
    {
        g_VoiceVolume = 10000;
        // The callback holds `this`, so the recorder must stay at one address while it is
        // installed; that is why copying is deleted below.
        SetEffectSoundPlayer([this](const char* path, LONG) {
            const std::string file = path;
            const size_t stem = file.find_last_of("\\/") + 1;
            played.push_back(file.substr(stem, file.find('.', stem) - stem));
            return S_OK;
        });
    }
    ~VoiceRecorder()
    {
        // Cleared first, because the callback writes into `played`, which dies with this object.
        SetEffectSoundPlayer(nullptr);
        g_VoiceVolume = m_savedVolume;
    }
    VoiceRecorder(const VoiceRecorder&) = delete;
    VoiceRecorder& operator=(const VoiceRecorder&) = delete;

    std::vector<std::string> played;

private:
    int32_t m_savedVolume;
};

class UnitAnimationTest : public UnitWorld {
protected:
    // Steps the unit in frames of `dt` up to `seconds`.
    static void Run(CBattleUnit* unit, double seconds, double dt = 0.05)
    {
        // The 1e-9 absorbs rounding in the summed t: 0.2 s at 0.05 s a frame is four updates,
        // without a fifth for a sum just short of 0.2.
        for (double t = 0; t < seconds - 1e-9; t += dt)
            unit->Update(dt);
    }
};

TEST_F(UnitAnimationTest, EachFamilyPlaysItsTable)
{
    SetUnitInfo(121, 2); // a mesh creature
    SetUnitInfo(1000, 1);
    SetUnitInfo(1001, 2); // a mesh object
    struct Case {
        int32_t id;
        const char* label;
        const char* clip; // null: nothing played
        bool busy;
    } cases[] = {
        {121, nullptr, "STAND", false},    {121, "RUN", "MOVE", true},         {121, "DEATH", "DEATH", true},
        {1001, nullptr, "STAND", false},   {RACE_NURIKABE, nullptr, "BASIC_%d", false},
        {RACE_MAYU, "DAMAGE", "DAMAGE_%d", true},  {RACE_SPIDER, nullptr, "RUN_%d", false},
        {RACE_SPIDER, "STEP", "RUN_%d", true},     {RACE_KAEDE, nullptr, "STAND_%d", false},
        {RACE_KAEDE, "RUN", "RUN_%d", true},      {RACE_KAEDE, "DEATH", "DAMAGE_%d", true},
        {1000, nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        CBattleUnit* unit = g_BtData.FindUnitInfo(c.id) != nullptr ? CreateBattleUnit(c.id) : Creature(c.id);
        ASSERT_NE(unit, nullptr) << c.id;
        unit->SetActionAnime(c.label, 0, 0, -1);
        const std::string name = std::to_string(c.id) + " " + (c.label != nullptr ? c.label : "idle");
        // playingClip holds the clip name as the table spells it, with %d still in place of the
        // view digit; an id that plays nothing leaves it empty.
        EXPECT_EQ(unit->playingClip, c.clip != nullptr ? c.clip : "") << name;
        EXPECT_EQ(unit->busy, c.busy) << name;
    }
}

TEST_F(UnitAnimationTest, HungerChangesOnlyThePartyIdle)
{
    LogCapture log;
    CBattleUnit* enemy = Creature(RACE_SPIDER);
    enemy->SetActionAnime(nullptr, 0, 0, -1);
    enemy->SetActionAnime("HUNGRY", 0, 0, -1);
    EXPECT_TRUE(log.Contains("CBattleUnit::SetActionAnime: is not label HUNGRY"));
    EXPECT_EQ(enemy->playingClip, "RUN_%d") << "an unknown label changes nothing";

    CBattleUnit* player = Creature(RACE_KAEDE);
    player->status.param.values[kStatMaxFullness] = 100;
    // With a maximum of 100 the hungry idle plays at 19.9 and no longer at 20.0, so the limit
    // itself counts as fed.
    for (const auto& [fullness, clip] : {std::pair{19.9, "HUNGRY_%d"}, std::pair{20.0, "STAND_%d"}}) {
        player->status.param.values[kStatFullness] = fullness;
        player->SetActionAnime(nullptr, 0, 0, -1);
        EXPECT_EQ(player->playingClip, clip) << fullness;
        EXPECT_FALSE(player->busy) << "both idles leave the player free";
    }
}

TEST_F(UnitAnimationTest, DelayedLabelsCountFromTheOneBefore)
{
    CBattleUnit* unit = Creature(RACE_SPIDER);
    unit->SetActionAnime("STEP", 0.2, 0, -1);
    unit->SetActionAnime("DAMAGE", 0.3, 1.0, 6);
    EXPECT_DOUBLE_EQ(unit->GetQueuedDelay(), 0.3);
    struct Step {
        double at;
        const char* label;
    } steps[] = {{0.1, "BASIC"}, {0.2, "STEP"}, {0.4, "STEP"}, {0.5, "DAMAGE"}};
    double time = 0;
    for (const Step& step : steps) {
        // Step times are absolute while Update takes a difference: the frames are 0.1, 0.1, 0.2
        // and 0.1 s. DAMAGE is still waiting at 0.4 because its 0.3 s began when STEP fired at
        // 0.2.
        unit->Update(step.at - time);
        time = step.at;
        EXPECT_EQ(unit->clipLabel, step.label) << "at " << step.at;
    }
    EXPECT_EQ(unit->GetDir(), 6) << "the queued direction";
    EXPECT_DOUBLE_EQ(unit->GetQueuedDelay(), 0.0);

    // One long frame fires both, in order.
    CBattleUnit* other = Creature(RACE_SPIDER);
    other->SetActionAnime("STEP", 0.2, 0, -1);
    other->SetActionAnime("DAMAGE", 0.3, 1.0, -1);
    other->Update(0.6);
    EXPECT_EQ(other->clipLabel, "DAMAGE");
    EXPECT_TRUE(other->delayedLabels.empty());
}

TEST_F(UnitAnimationTest, CallbacksReturnToIdleOrDeath)
{
    CBattleUnit* stepper = Creature(RACE_SPIDER);
    stepper->SetActionAnime("STEP", 0, 0, -1);
    Run(stepper, 0.2);
    EXPECT_EQ(stepper->clipLabel, "STEP");
    Run(stepper, 0.1);
    EXPECT_EQ(stepper->clipLabel, "BASIC") << "a step idles after 0.25 s";

    CBattleUnit* runner = Creature(RACE_KAEDE);
    runner->SetActionAnime("RUN", 0, 0, -1);
    runner->StepDir(2, 1.0);
    Run(runner, 0.2);
    EXPECT_EQ(runner->clipLabel, "RUN");
    EXPECT_TRUE(runner->busy);
    Run(runner, 0.1);
    EXPECT_EQ(runner->clipLabel, "BASIC") << "the looping run ends with the move";
    EXPECT_FALSE(runner->busy) << "a busy player holds the enemies' attacks";

    CBattleUnit* hit = Creature(RACE_SPIDER);
    // With a hold of 1.0 s the unit is busy at 0.5, free at 0.8 because the limit is 1.0 - 0.25 =
    // 0.75, still in DAMAGE then, and idle by 1.05.
    hit->SetActionAnime("DAMAGE", 0, 1.0, -1);
    Run(hit, 0.5);
    EXPECT_TRUE(hit->hitBusy);
    Run(hit, 0.3);
    EXPECT_FALSE(hit->hitBusy) << "free 0.25 s before the hold ends";
    EXPECT_EQ(hit->clipLabel, "DAMAGE");
    Run(hit, 0.25);
    EXPECT_EQ(hit->clipLabel, "BASIC");

    CBattleUnit* dying = Creature(RACE_SPIDER);
    // Set before the hit plays, so the end of the hold at 0.5 s leads to DEATH instead of the
    // idle.
    dying->dead = true;
    dying->SetActionAnime("DAMAGE", 0, 0.5, -1);
    Run(dying, 0.55);
    EXPECT_EQ(dying->clipLabel, "DEATH");
    Run(dying, 0.5);
    EXPECT_EQ(dying->color >> 24, 0u) << "faded out in 0.5 s";

    // A mesh plays SKILL3's chain link by link; without a model each clip
    // ends as soon as it starts.
    SetUnitInfo(121, 2);
    CBattleUnit* mesh = CreateBattleUnit(121);
    mesh->SetActionAnime("SKILL3", 0, 0, -1);
    std::vector<std::string> labels;
    // The label is read after each update, so every chain link shows up for one 0.05 s frame
    // before BASIC takes over.
    for (int frame = 0; frame < 6; ++frame) {
        mesh->Update(0.05);
        labels.push_back(mesh->clipLabel);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"SKILL3", "SKILL3_2", "SKILL3_3", "SKILL3_4", "BASIC", "BASIC"}));
}

TEST_F(UnitAnimationTest, MotionKindsRunSideBySideAndInSequence)
{
    CBattleUnit* unit = Creature(RACE_SPIDER);
    unit->SetCell(0, 0);
    const D3DXVECTOR3 start = unit->position;
    unit->MoveTo(start + D3DXVECTOR3{10, 0, 0}, 1.0);
    unit->MoveTo(start + D3DXVECTOR3{10, 0, 10}, 1.0);
    unit->FadeTo(0x00FFFFFF, 1.0);
    unit->Update(0.5);
    EXPECT_NEAR(unit->position.x - start.x, 5.0, 1e-4) << "first move half done";
    // Alpha goes from 255 to 0 in 1 s, so halfway it is 127.5, cut to 127.
    EXPECT_EQ(unit->color >> 24, 127u) << "the fade runs beside it";
    EXPECT_NEAR(unit->yaw, std::numbers::pi / 2, 1e-6) << "facing east while moving east";
    EXPECT_TRUE(unit->moving);
    // The first move needs 0.5 s of this frame; the other 0.5 s goes to the second, which covers
    // half of its 10 units along z.
    unit->Update(1.0);
    EXPECT_NEAR(unit->position.x - start.x, 10.0, 1e-4);
    EXPECT_NEAR(unit->position.z - start.z, 5.0, 1e-4) << "the leftover half second ran the second move";
    EXPECT_EQ(unit->color >> 24, 0u);
    EXPECT_NEAR(unit->yaw, 0.0, 1e-6) << "facing north";
    unit->Update(0.5);
    EXPECT_TRUE(unit->motion.empty());
    unit->Update(0.05);
    EXPECT_FALSE(unit->moving);
}

TEST_F(UnitAnimationTest, OpenMovesAndWaits)
{
    SetUnitInfo(RACE_SPIDER, 1, 5, 4.0); // 4 units a second
    CBattleUnit* unit = Creature(RACE_SPIDER);
    const D3DXVECTOR3 start = unit->position;
    // A negative duration is replaced by one worked out from the record's speed once the move
    // starts: 8 units at 4 a second take 2 s.
    unit->MoveTo(start + D3DXVECTOR3{0, 0, 8}, -1.0);
    EXPECT_EQ(unit->GetMotionTime(kMotionPosition, true), DBL_MAX) << "open until it starts";
    unit->Update(1.0);
    EXPECT_NEAR(unit->position.z - start.z, 4.0, 1e-4) << "timed by distance and speed: 2 s";
    EXPECT_NEAR(unit->GetMotionTime(kMotionAll, true), 1.0, 1e-9);

    // A wait holds everything behind it until everything before it is done.
    unit->WaitMotion(0.5);
    unit->ScaleTo({2, 2, 2}, 1.0);
    // 1.0 s finishes the move and 0.25 s goes into the 0.5 s wait, so the scaling has not begun.
    unit->Update(1.25);
    EXPECT_NEAR(unit->position.z - start.z, 8.0, 1e-4);
    EXPECT_FLOAT_EQ(unit->scale.x, 1.0f) << "0.25 s of the wait left";
    // 0.25 s ends the wait and 0.25 s scales: 1 + (2 - 1) * 0.25 = 1.25.
    unit->Update(0.5);
    EXPECT_FLOAT_EQ(unit->scale.x, 1.25f);

    // Duration 0 without a curve jumps at once and drops the pending entries
    // of its kind; with a curve on a busy track it waits its turn.
    unit->ScaleTo({3, 3, 3}, 0);
    EXPECT_FLOAT_EQ(unit->scale.x, 3.0f);
    EXPECT_TRUE(unit->motion.empty());
    unit->OffsetTo({0, 1, 0}, 1.0);
    unit->OffsetTo({0, 5, 0}, 0, LinearEase);
    EXPECT_FLOAT_EQ(unit->offset.y, 0.0f);
    // One second ends the first offset at y = 1, and the zero-length one behind it lands on 5 in
    // the same frame.
    unit->Update(1.0);
    EXPECT_FLOAT_EQ(unit->offset.y, 5.0f);
}

TEST_F(UnitAnimationTest, StandingUnitIdlesAndRunsWhileMoving)
{
    CBattleUnit* unit = Creature(RACE_SPIDER);
    unit->Update(0.05);
    EXPECT_EQ(unit->clipLabel, "BASIC") << "a new unit falls back to its idle";
    unit->SetActionAnime("DEATH", 0, 0, -1);
    unit->MoveTo(unit->position + D3DXVECTOR3{5, 0, 0}, 1.0);
    unit->Update(0.05);
    EXPECT_EQ(unit->clipLabel, "DEATH") << "held";
}

TEST_F(UnitAnimationTest, SoundsCoolDownPerIndex)
{
    EffectRegistryScope effects;
    VoiceRecorder voices;
    std::vector<std::string>& played = voices.played;
    CBattleUnit* unit = Creature(RACE_SPIDER, 1, "sp");
    unit->PlaySound(3, 0, 'a');
    unit->PlaySound(3, 0, 'b');
    unit->PlaySound(4, 0, 'a');
    EXPECT_EQ(played, (std::vector<std::string>{"sp03a", "sp04a"})) << "index 3 cools down for a second";
    unit->Update(0.5);
    // Half of the one-second cooldown is left here. A delay of 0.25 s falls inside it and the call
    // is dropped; 0.5 s just reaches its end.
    unit->PlaySound(3, 0.25, 'c');
    unit->PlaySound(3, 0.5, 'd');
    for (int frame = 0; frame < 3; ++frame)
        effects.UpdateAllEffects(0.25);
    EXPECT_EQ(played.back(), "sp03d") << "a delay that outlasts the cooldown plays";
    EXPECT_EQ(played.size(), 3u);

    StatusChange silence;
    silence.counters[kCounterSilence] = 2;
    unit->ApplyStatusChange(silence);
    unit->PlaySound(5, 0, 'a');
    // Counters in a change are added, so -2 brings the 2 back to 0 and lifts the silence before
    // the dead unit is tested.
    silence.counters[kCounterSilence] = -2;
    unit->ApplyStatusChange(silence);
    unit->dead = true;
    unit->PlaySound(6, 0, 'a');
    unit->PlaySound(7, 0, 'a');
    EXPECT_EQ(played, (std::vector<std::string>{"sp03a", "sp04a", "sp03d", "sp07a"}))
        << "silenced units say nothing, the dead only their last cry";

    Creature(RACE_RACOONDOG)->PlaySound(0, 0, 'a');
    EXPECT_EQ(played.size(), 4u) << "a race without sounds";
}

TEST_F(UnitAnimationTest, EveryRaceSoundUpToTwentyOnePlaysWithItsOwnCooldown)
{
    EffectRegistryScope effects;
    VoiceRecorder voices;
    std::vector<std::string>& played = voices.played;
    CBattleUnit* unit = Creature(RACE_SPIDER, 1, "sp");
    // The skill cries, the throw and the hungry voice lie above ten.
    for (int32_t index : {10, 11, 12, 13, 14, 21, 22, -1, 13})
        unit->PlaySound(index, 0, 0);
    // -1 and 22 lie outside the range; the second 13 comes with no Update in between, so its
    // cooldown is still full. A letter of 0 adds nothing to the name.
    EXPECT_EQ(played, (std::vector<std::string>{"sp10", "sp11", "sp12", "sp13", "sp14", "sp21"}))
        << "no sound past 21, and 13 cools down";
}

TEST_F(UnitAnimationTest, TheStatusIconCyclesThroughTheCountersSet)
{
    CBattleUnit* unit = Creature(RACE_SPIDER);
    unit->Update(0.1);
    EXPECT_EQ(unit->iconIndex, -1);
    StatusChange change;
    change.counters[kCounterPoison] = 5;
    change.counters[kCounterSlow] = 5;
    unit->ApplyStatusChange(change);
    std::vector<int32_t> shown;
    for (int frame = 0; frame < 6; ++frame) {
        unit->Update(0.5);
        shown.push_back(unit->iconIndex);
    }
    EXPECT_EQ(shown, (std::vector<int32_t>{1, 1, 6, 6, 1, 1})) << "a second each, in counter order";
    change = {};
    change.counters[kCounterPoison] = -5;
    unit->ApplyStatusChange(change);
    // The icon on show was 1, so curing poison first gives one update without an icon, and only
    // the next one moves on to 6.
    unit->Update(0.1);
    EXPECT_EQ(unit->iconIndex, -1) << "a cured counter drops its icon";
    unit->Update(0.1);
    EXPECT_EQ(unit->iconIndex, 6);
    unit->dead = true;
    unit->Update(0.1);
    EXPECT_EQ(unit->iconIndex, -1) << "the dead show none";
}

TEST_F(UnitAnimationTest, OnlyTheSmokyRaceSmokesWhileVisible)
{
    struct Recorder final : SmokeAroundService {
        void EmitSmokeAround(double dt, const D3DXVECTOR3& centre, float radius, float puffSize) override
        {
            // Floats are stored as doubles here, which is why the expected radius and puff size
            // are written 0.8f and 0.3f: the double 0.8 would not compare equal.
            calls.push_back({dt, centre.x, radius, puffSize});
        }
        std::vector<std::vector<double>> calls;
    } recorder;
    SetSmokeAroundService(&recorder);
    SetUnitInfo(RACE_B_NURARIHYON, 1);
    // Changed before the unit is created. The size of 2 turns 0.4 and 0.15 into a radius of 0.8
    // and puffs of 0.3.
    g_BtData.units.back().scale = 2.0f;
    CBattleUnit* smoky = Creature(RACE_B_NURARIHYON);
    smoky->SetCell(3, 0);
    Creature(RACE_NURARIHYON)->Update(0.1);
    smoky->Update(0.1);
    smoky->SetVisible(false, true);
    smoky->Update(0.1);
    // Unhooked before the assertion, which can leave the function while the recorder is on the
    // stack.
    SetSmokeAroundService(nullptr);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0], (std::vector<double>{0.1, 15.0, 0.8f, 0.3f})) << "0.4 and 0.15 of its size";
}

} // namespace
