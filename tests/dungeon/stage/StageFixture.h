// The dungeon stage over a small table folder: stages 0-15 whose map names
// are "mapNN", the player race 10, an enemy (110), a boss (810), an item
// (1030) and the built-in traps, with models off so no device is needed.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "dungeon/unit/BattleUnit.h"
#include "tests/gamedata/TableFolder.h"
#include "tests/support/LogCapture.h"

constexpr int32_t kEnemy = 110;
constexpr int32_t kBossRace = 810;
constexpr int32_t kItem = 1030;

class StageFixture : public testing::Test {
protected:
    StageFixture();
    ~StageFixture() override;

    static std::vector<CBattleUnit*> Units();
    static int Count(bool (CBattleUnit::*is)() const);

    TableFolder tables;
    LogCapture log;
};
