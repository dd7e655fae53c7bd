/*
 * Checks the unit block of a save, which is a version and a count followed by one fixed-size
 * record per unit. LoadUnits replaces the floor at once, while ParsePendingUnits only holds the
 * units until CommitPendingUnits or DiscardPendingUnits is called. Both return the position behind
 * the block, or null when they refuse it. Current blocks come from saving a real floor, and older
 * versions are put together by hand.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/SaveData.h"
#include "dungeon/unit/UnitSave.h"
#include "tests/dungeon/unit/UnitFixture.h"
#include "tests/support/LogCapture.h"

namespace {

ITEMINFO MakeItemInfo(int32_t id)
{
    ITEMINFO info{};
    info.id = id;
    info.type = 1;
    // The tests expect the first two bits to be joined to a loaded item. The other two are there
    // to show that the rest of the kind's flags stay out.
    info.flags = kItemRustproof | kItemRareCritical | kItemUnidentified | kItemCursed;
    info.maxCount = 1;
    // Each slot gets its own code and value, for example {102, 3.5} in slot 2, so a test can see
    // which slots were copied.
    for (int i = 0; i < 4; ++i)
        info.attrs[i] = {100 + i, 1.5 + i};
    return info;
}

class UnitSave : public UnitFixture {
protected:
    UnitSave()
    {
        g_BtData.items = {MakeItemInfo(1010), MakeItemInfo(1260)};
        SetFloor({"1111", "1111"});
    }

    // The floor of the round trip: a player, a carried-item enemy, an item
    // with its own slot values, a revealed and a hidden trap.
    void BuildFloor()
    {
        CBattleUnit* player = Place(10, 0, 0);
        player->SetDir(3);
        player->status.param.values[kStatHp] = 33;
        player->SetCounter(kCounterPoison, 4);
        CBattleUnit* enemy = Place(110, 3, 1);
        enemy->key = 77;
        enemy->item.id = 1010;
        // The item already has the two bits that loading joins from its kind. Without them the
        // reloaded floor would save differently and the byte comparison in the round trip would
        // fail.
        enemy->item.flags = kItemRustproof | kItemRareCritical;
        CBattleUnit* item = Place(1010, 1, 0);
        item->item.id = 1010;
        item->item.flags = kItemRustproof | kItemRareCritical;
        item->item.attrs[0] = {5, 9.0};
        item->item.attrs[1] = {7, 2.25};
        // This trap and the next differ in the revealed flag, which decides whether a loaded trap
        // can be seen.
        Place(8010, 2, 0)->state = {8010, kStateRevealed, 3, 0.5};
        Place(8620, 2, 1)->state = {8620, 0, 0, 0.0};
    }

    static std::vector<BYTE> Save()
    {
        SaveData save;
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(SaveUnits(&save));
        return save.data;
    }
};

TEST_F(UnitSave, RoundTripRebuildsTheFloor)
{
    BuildFloor();
    const std::vector<BYTE> saved = Save();
    // An 8-byte head and five records of 376 bytes make 1888 bytes.
    ASSERT_EQ(saved.size(), 8u + 376u * 5u);
    int32_t head[2];
    std::memcpy(head, saved.data(), sizeof head);
    EXPECT_EQ(head[0], 3);
    EXPECT_EQ(head[1], 5);

    DeleteAllUnits();
    // A stray unit on a tile that the saved floor leaves empty; it must be gone after the load.
    Place(130, 3, 0);
    const BYTE* end = saved.data() + saved.size();
    EXPECT_EQ(LoadUnits(saved.data(), end, false), end);
    ASSERT_EQ(g_UnitList.size(), 5u) << "the old units are gone";
    EXPECT_EQ(Tile(3, 0).unit, nullptr);
    EXPECT_EQ(Save(), saved) << "saved again byte for byte";

    // Units are listed in the order of their records, so indexes 0 to 4 follow the order in
    // BuildFloor.
    auto* player = static_cast<CBattleUnit*>(g_UnitList[0]);
    EXPECT_EQ(g_PlayerUnit, player);
    EXPECT_EQ(g_CameraTargetUnit, player);
    EXPECT_EQ(player->GetDir(), 3);
    EXPECT_EQ(Tile(0, 0).unit, player);
    EXPECT_EQ(Tile(3, 1).unit, g_UnitList[1]);
    EXPECT_EQ(static_cast<CBattleUnit*>(g_UnitList[1])->key, 77);
    auto* item = static_cast<CBattleUnit*>(g_UnitList[2]);
    EXPECT_EQ(Tile(1, 0).object, item);
    EXPECT_EQ(item->VisibilityRatio(), 1.0f);
    auto* revealed = static_cast<CBattleUnit*>(g_UnitList[3]);
    auto* hidden = static_cast<CBattleUnit*>(g_UnitList[4]);
    EXPECT_TRUE(revealed->visible);
    EXPECT_TRUE(hidden->VisibilityRatio() == 0.0f && !hidden->visible) << "an unrevealed trap is hidden at once";

    // Clears the item's own flags so that whatever is set after the next load must have come from
    // its kind.
    item->item.flags = 0;
    const std::vector<BYTE> again = Save();
    LoadUnits(again.data(), again.data() + again.size(), false);
    // The load replaced the units, so the earlier item pointer is dead and the item is fetched
    // from the list again.
    const BtItem& loaded = static_cast<CBattleUnit*>(g_UnitList[2])->item;
    // The unary plus hands the macro a copied value instead of a reference to the field.
    EXPECT_EQ(+loaded.flags, kItemRustproof | kItemRareCritical) << "only the kind's two bits join";
    EXPECT_EQ(+loaded.attrs[0].value, 9.0) << "a current record keeps its slots";
    EXPECT_EQ(+loaded.attrs[1].value, 2.25);
}

// A block of the old layout: the 24-byte item record.
std::vector<BYTE> OldBlock(int32_t version, const std::vector<std::pair<int32_t, int32_t>>& unitsAndItems)
{
    std::vector<BYTE> block(8);
    const int32_t head[2] = {version, static_cast<int32_t>(unitsAndItems.size())};
    std::memcpy(block.data(), head, sizeof head);
    for (auto [id, itemId] : unitsAndItems) {
        // The record starts as zeros, and only the id, the item and the key are filled in.
        std::vector<BYTE> record(kUnitRecordSizeV1);
        std::memcpy(record.data(), &id, sizeof id);
        const UnitSaveItemV1 item{itemId, 0x4, 2, 1, 0.75};
        // The item takes bytes 268 to 291 of the record. The key comes 20 bytes after its end, at
        // 268 + 24 + 20 = 312.
        std::memcpy(record.data() + 268, &item, sizeof item);
        // Derived from the id, so a key read from the wrong offset shows up: unit 1010 must come
        // back with 1011.
        const int32_t key = id + 1;
        std::memcpy(record.data() + 268 + 24 + 20, &key, sizeof key);
        block.insert(block.end(), record.begin(), record.end());
    }
    return block;
}

TEST_F(UnitSave, OldVersionsTakeTheKindsSlots)
{
    // Both old versions use the same record layout and must load alike. The second pass also
    // replaces the units of the first.
    for (int32_t version : {1, 2}) {
        const std::vector<BYTE> block = OldBlock(version, {{1010, 1010}, {1260, 1260}});
        const BYTE* end = block.data() + block.size();
        ASSERT_EQ(LoadUnits(block.data(), end, false), end) << version;
        ASSERT_EQ(g_UnitList.size(), 2u);
        const BtItem& item = static_cast<CBattleUnit*>(g_UnitList[0])->item;
        EXPECT_EQ(+item.count, 2);
        EXPECT_EQ(+item.refine, 1);
        EXPECT_EQ(+item.extra, 0.75);
        // The 0x4 from the record stays, and the kind's two bits are added to it.
        EXPECT_EQ(+item.flags, 0x4u | kItemRustproof | kItemRareCritical);
        // The old record has no slots, so slots 1 to 3 are taken from the kind with codes 101 to
        // 103, while slot 0 stays empty.
        EXPECT_EQ(+item.attrs[0].code, 0) << "no slot of its own yet";
        for (int i = 1; i < 4; ++i)
            EXPECT_EQ(+item.attrs[i].code, 100 + i) << i;
        EXPECT_EQ(static_cast<CBattleUnit*>(g_UnitList[0])->key, 1011);
        const BtItem& costly = static_cast<CBattleUnit*>(g_UnitList[1])->item;
        EXPECT_EQ(+costly.attrs[1].code, 0) << "1260 takes slots 2-3 only";
        EXPECT_EQ(+costly.attrs[2].code, 102);
        EXPECT_EQ(+costly.attrs[3].code, 103);
    }
}

TEST_F(UnitSave, DamagedBlocksLeaveTheFloorUntouched)
{
    BuildFloor();
    const std::vector<BYTE> saved = Save();
    const std::vector<CBtUnit*> before = g_UnitList;
    // Changes only the version and count and leaves the five records as they are, so the head
    // alone causes the refusal.
    auto withHead = [&](int32_t version, int32_t count) {
        std::vector<BYTE> block = saved;
        std::memcpy(block.data(), &version, 4);
        std::memcpy(block.data() + 4, &count, 4);
        return block;
    };
    // The length is kept apart from the block so that a case can cut the data short by moving the
    // end pointer. The log text is what the refusal has to report.
    const struct {
        const char* name;
        std::vector<BYTE> block;
        size_t length;
        const char* log;
    } cases[] = {
        {"no bytes", saved, 0, "truncated"},
        {"half a head", saved, 6, "truncated"},
        {"a record cut short", saved, saved.size() - 1, "do not fit"},
        {"count beyond the bytes", withHead(3, 6), saved.size(), "do not fit"},
        {"negative count", withHead(3, -1), saved.size(), "do not fit"},
        {"huge count", withHead(3, INT32_MAX), saved.size(), "do not fit"},
        {"version 0", withHead(0, 5), saved.size(), "version 0"},
        {"version 4", withHead(4, 5), saved.size(), "version 4"},
    };
    // A count of 6 would need 8 + 6 * 376 = 2264 bytes where only 1888 are given. INT32_MAX
    // records would overflow a 32-bit size, so the check must not be fooled by wrapping.
    for (const auto& c : cases) {
        LogCapture log;
        const BYTE* result = LoadUnits(c.block.data(), c.block.data() + c.length, true);
        EXPECT_EQ(result, nullptr) << c.name;
        EXPECT_TRUE(log.Contains(c.log)) << c.name << ": " << log.Text();
        // Compares the pointers, so a floor rebuilt with equal units would fail too.
        EXPECT_EQ(g_UnitList, before) << c.name;
        EXPECT_EQ(Tile(0, 0).unit, before[0]) << c.name;
    }
}

TEST_F(UnitSave, UnknownIdsAreLeftOutAndPendingBlocksWait)
{
    // 4321 has no definition. Its record is skipped and logged, yet the rest of the block is still
    // read to its end.
    const std::vector<BYTE> block = OldBlock(2, {{110, 0}, {4321, 0}, {10, 0}, {130, 0}});
    const BYTE* end = block.data() + block.size();
    LogCapture log;
    EXPECT_EQ(ParsePendingUnits(block.data(), end), end);
    EXPECT_TRUE(log.Contains("4321")) << log.Text();
    EXPECT_TRUE(g_UnitList.empty()) << "nothing happens before the commit";
    DiscardPendingUnits();
    // A commit with nothing pending must do nothing.
    CommitPendingUnits();
    EXPECT_TRUE(g_UnitList.empty()) << "a discarded block is gone";

    ASSERT_EQ(ParsePendingUnits(block.data(), end), end);
    CommitPendingUnits();
    // Four records give three units, which keep their order with the gap closed.
    ASSERT_EQ(g_UnitList.size(), 3u);
    EXPECT_EQ(g_UnitList[0]->definitionId, 110);
    EXPECT_EQ(g_UnitList[1]->definitionId, 10);
    EXPECT_EQ(g_UnitList[2]->definitionId, 130);
    // Model loading must be on after the commit, or a later unit with a missing file would be kept
    // without its picture.
    EXPECT_TRUE(IsModelLoading());
}

// A saved floor must hold its player: units without one (the player's
// record among them or left out for want of its kind) refuse the block; a
// block of no units at all leaves the floor to make a new player.
TEST_F(UnitSave, APendingBlockOfUnitsWithoutThePlayerIsRefused)
{
    const struct {
        const char* name;
        std::vector<std::pair<int32_t, int32_t>> units;
        bool accepted;
    } cases[] = {
        {"enemies only", {{110, 0}, {130, 0}}, false},
        {"an item alone", {{1010, 1010}}, false},
        {"the player's kind unknown", {{99, 0}, {110, 0}}, false},
        {"no units", {}, true},
        {"the player last", {{110, 0}, {10, 0}}, true},
    };
    for (const auto& c : cases) {
        const std::vector<BYTE> block = OldBlock(2, c.units);
        const BYTE* end = block.data() + block.size();
        LogCapture log;
        EXPECT_EQ(ParsePendingUnits(block.data(), end), c.accepted ? end : nullptr) << c.name;
        EXPECT_EQ(log.Contains("is the player"), !c.accepted) << c.name << ": " << log.Text();
        // Called for the refused blocks as well, to show that no part of them was left pending.
        CommitPendingUnits();
        EXPECT_EQ(g_UnitList.size(), c.accepted ? c.units.size() : 0u) << c.name << ": a refused block commits nothing";
        // The next case counts the units from zero.
        DeleteAllUnits();
    }
}

} // namespace
