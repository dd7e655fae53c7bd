/*
 * Checks that the floor's units are saved and loaded as part of the party, and that a damaged unit
 * block is refused without touching the floor. The party code reaches the units through
 * DungeonServices, so the fixture installs those before a test and removes them afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/SaveData.h"
#include "dungeon/DungeonPlayServices.h"
#include "dungeon/unit/BattleUnit.h"
#include "gamedata/DungeonServices.h"
#include "tests/dungeon/unit/UnitFixture.h"

namespace {

// The units of a floor inside the party block, through the game database's
// seam as the game installs it.
class UnitParty : public UnitFixture {
protected:
    // The copy is taken in the initializer, before ResetParty changes the global data, and the
    // destructor writes it back whole.
    UnitParty() : m_party(g_BtData)
    {
        InstallDungeonServices();
        g_BtData.ResetParty();
        SetFloor({"1111"});
    }
    ~UnitParty() override
    {
        SetDungeonServices(nullptr);
        g_BtData = m_party;
    }

private:
    CBtData m_party;
};

TEST_F(UnitParty, UnitsTravelInsideThePartyBlock)
{
    DungeonServices& dungeon = GetDungeonServices();
    BtStatus status{};
    EXPECT_FALSE(dungeon.GetPlayerUnitStatus(&status)) << "no player unit";
    EXPECT_FALSE(dungeon.HasUnits());

    g_PlayerUnit = Place(10, 0, 0);
    g_PlayerUnit->status.level = 7;
    Place(1010, 2, 0)->item = BtItem{1010, 0, 1, 0, {}, 0.0};
    // The enemy carries the same item id as the one on the map, so only the kind of unit tells
    // them apart.
    Place(110, 3, 0)->item = BtItem{1010, 0, 1, 0, {}, 0.0};
    EXPECT_TRUE(dungeon.HasUnits());
    ASSERT_TRUE(dungeon.GetPlayerUnitStatus(&status));
    EXPECT_EQ(status.level, 7);
    status.level = 8;
    dungeon.SetPlayerUnitStatus(status);
    EXPECT_EQ(g_PlayerUnit->status.level, 8);
    int visited = 0;
    dungeon.ForEachMapItem([&visited](BtItem& item) {
        ++visited;
        item.count = 5;
    });
    EXPECT_EQ(visited, 1) << "the item lying on the map, not the one an enemy carries";

    SaveData save;
    ASSERT_TRUE(g_BtData.SaveParty(&save));
    DeleteAllUnits();
    // Placed on a tile that no saved unit uses, so finding it empty later proves removal rather
    // than overwriting.
    Place(130, 1, 0);
    ASSERT_NE(g_BtData.LoadParty(save.data.data(), save.data.size()), nullptr);
    ASSERT_EQ(g_UnitList.size(), 3u);
    EXPECT_EQ(g_PlayerUnit, g_UnitList[0]);
    EXPECT_EQ(static_cast<CBattleUnit*>(g_UnitList[1])->item.count, 5);
    EXPECT_EQ(Tile(1, 0).unit, nullptr) << "the floor's units were replaced";

    // The unit block with a count past its bytes: the party is refused and
    // the floor stays.
    const int32_t head[3] = {3, 3, 10};
    // Finds the unit block by its first 12 bytes: version 3, three units, first id 10. The count
    // therefore lies 4 bytes in.
    const auto at = std::search(save.data.begin(), save.data.end(), reinterpret_cast<const BYTE*>(head),
                                reinterpret_cast<const BYTE*>(head) + sizeof head);
    ASSERT_NE(at, save.data.end());
    const int32_t tooMany = INT32_MAX;
    std::memcpy(&*(at + 4), &tooMany, sizeof tooMany);
    const std::vector<CBtUnit*> before = g_UnitList;
    EXPECT_EQ(g_BtData.LoadParty(save.data.data(), save.data.size()), nullptr);
    EXPECT_EQ(g_UnitList, before);
}

} // namespace
