// A small game database in memory for the floor population's tests: two
// enemy races, a boss, the preta and a race of the 700s, a weapon, an armour and one item of every other
// group, the rare pieces, the built-in traps, and appearance tables that
// offer one of each item group and trap from level 0, and the enemies from
// level 0 (110) and 1 (120).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include "gamedata/BtData.h"
#include "tests/support/LogCapture.h"

// Ids of the fixture's kinds.
enum PopulationKind : int32_t {
    kSlime = 110,
    kBat = 120,
    kBoss = 810,
    kSword = 1030, // attack 5, refine up to 99
    kArmour = 3000, // defence 3
    kRing = 4000,
    kNuts = 5000,
    kPotion = 6010,
    kCard = 7000,
    kBox = 7500,
    kPoisonTrap = 8210,
    kHungerTrap = 8100,
};

// An appearance record of a kind whose points are {level, weight} pairs.
APPEARTYPE AppearRecord(int32_t kind, int32_t id, std::initializer_list<AppearTypePoint> points);
// A count record of a kind with one bracket for every level from 0.
APPEARCOUNT CountRecord(int32_t kind, int32_t minimum, int32_t maximum);

class PopulationFixture : public testing::Test {
protected:
    PopulationFixture();
    ~PopulationFixture() override;

    // The database's record of an item kind, to change it for one test.
    ITEMINFO& Kind(int32_t id) { return *const_cast<ITEMINFO*>(g_BtData.FindItemInfo(id)); }

    LogCapture log;
};
