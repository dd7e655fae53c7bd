// Experience for the player and what a new level brings.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/dungeon/battle/BattleWorld.h"

namespace {

class SceneExperience : public BattleWorld {
protected:
    SceneExperience() { SetUpPlayerRoom(); }

    // A status value of the player, read by copy from the packed block.
    double Value(int index) const { return player->status.param.values[index]; }
};

// The player passes through one level-up and then the two special values of the next threshold: 0
// stops experience altogether, -1 lets it grow without a level.
TEST_F(SceneExperience, ALevelUpLogsItAndTheSkillsThePlayersCharacterLearns)
{
    const std::vector<EXPINFO> nextExp = g_BtData.nextExp;
    const int32_t highestLevel = g_BtData.highestLevel;
    // The amounts are steps, not totals: from 20 at level 2, the next 10 put the threshold of
    // level 3 at 30. Table and highest level are global and are put back at the end.
    g_BtData.nextExp = {{0}, {10}, {10}, {10}, {10}};
    g_BtData.highestLevel = 2;
    SKILLINFO leap{};
    leap.id = 702;
    std::strcpy(leap.name, "Leap");
    g_BtData.skills.insert(g_BtData.skills.begin(), leap);
    // Both characters would learn skill 702 at level 3, but only the player's own may be told.
    // Skill 701 belongs to level 1 and must not be announced again, so the log holds two lines:
    // the level and "Leap".
    for (int32_t race : {RACE_KAEDE, RACE_TSUBAKI}) {
        SetRace(race, 1);
        RACEINFO& record = const_cast<RACEINFO&>(*g_BtData.FindRaceInfo(race));
        record.skills[0] = {701, 1};
        record.skills[1] = {702, 3};
    }
    player->status.level = 2;
    player->status.param.values[kStatExp] = 10;
    player->status.param.values[kStatNextExp] = 20;

    scene->GainExp(5);
    EXPECT_EQ(Value(kStatExp), 15);
    EXPECT_TRUE(scene->battleField->log->lines.empty()) << "not yet";

    // 15 + 5 meets the threshold of 20 exactly, which is enough for the level.
    scene->GainExp(5);
    EXPECT_EQ(int32_t{player->status.level}, 3);
    EXPECT_EQ(Value(kStatNextExp), 30);
    const std::string text = LogText();
    EXPECT_NE(text.find("レベルが"), std::string::npos) << text;
    EXPECT_NE(text.find("Leap"), std::string::npos) << text;
    EXPECT_EQ(scene->battleField->log->lines.size(), 2u) << "alone, Tsubaki's skill is not told: " << text;

    // Experience stays at 20 despite the 100 offered.
    player->status.param.values[kStatNextExp] = 0;
    scene->GainExp(100);
    EXPECT_EQ(Value(kStatExp), 20) << "no next level, no experience";

    scene->battleField->log->lines.clear();
    // Now the 100 are added to the 20, while level and log stay as they are.
    player->status.param.values[kStatNextExp] = -1;
    scene->GainExp(100);
    EXPECT_EQ(Value(kStatExp), 120) << "at the top of the table experience still counts";
    EXPECT_EQ(int32_t{player->status.level}, 3);
    EXPECT_TRUE(scene->battleField->log->lines.empty()) << "but no level is gained";

    g_BtData.nextExp = nextExp;
    g_BtData.highestLevel = highestLevel;
}

} // namespace
