// A small game database in memory for the party's tests: a few item kinds,
// two races, exp and refine tables, with the party reset to a new game, a
// fake dungeon installed and the script settings cleared.
#pragma once

#include <gtest/gtest.h>

#include "gamedata/BtData.h"
#include "tests/gamedata/FakeDungeon.h"
#include "tests/support/LogCapture.h"

// Item kinds of the fixture.
enum FixtureItem : int32_t {
    kSword = 1030,       // weapon, refine field 99, attack 5
    kPlainSword = 1010,  // weapon, refine field 0, corrosion-proof kind
    kOwnSlotSword = 1260,
    kArmour = 2010,      // armour that may carry guards, defence 4
    kOldArmour = 3010,
    kRing = 4311,        // ornament
    kRiceBall = 5000,    // food, up to 3 a stack
    kPotion = 5500,      // drink
    kCard = 6000,        // card, up to 5
};

constexpr int32_t kPlayerRace = 10;
constexpr int32_t kEnemyRace = 110;

// A status value by copy: gtest's comparisons take references, and the packed
// block may be misaligned.
inline double Stat(const BtStatus& status, StatusValue index) { return status.param.values[index]; }

ITEMINFO FixtureItemInfo(int32_t id, int32_t type, uint32_t flags, int32_t maxCount, int32_t refine);

class PartyFixture : public testing::Test {
protected:
    PartyFixture();
    ~PartyFixture() override;

    // A fresh identified item of a kind.
    static BtItem Item(int32_t id, int32_t count = 1, uint32_t flags = 0);
    ITEMINFO& Kind(int32_t id) { return *const_cast<ITEMINFO*>(g_BtData.FindItemInfo(id)); }

    LogCapture log;
    FakeDungeon dungeon;
};
