/*
 * Checks how the party state in g_BtData is written to and read from a versioned byte block.
 * BlockBuilder spells out blocks by hand, so the reader also meets bytes that SaveParty did not
 * make. The tests pass such bytes, or the result of Saved(), to LoadParty and look at the returned
 * pointer first: it marks the end of what was read, or is null for a refused block. Then they
 * compare g_BtData and the fake dungeon with what the bytes held. Message boxes go to a counting
 * handler while a test runs.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gamedata/PartyBlock.h"
#include "gamedata/PartySave.h"
#include "platform/win32/MessageBox.h"
#include "tests/gamedata/PartyFixture.h"

namespace {

// Builds a party block of any version field by field, the way the versions
// laid them out, independently of the writer under test.
class BlockBuilder {
public:
    // The version goes out at once because it is the first field of a block. It is also kept,
    // since Head picks the bag layout by it.
    explicit BlockBuilder(int32_t version) : m_version(version) { Int(version); }

    BlockBuilder& Int(int32_t value) { return Raw(&value, sizeof value); }
    BlockBuilder& Raw(const void* bytes, size_t n)
    {
        const BYTE* first = static_cast<const BYTE*>(bytes);
        bytes_.insert(bytes_.end(), first, first + n);
        return *this;
    }
    BlockBuilder& Items(const std::vector<BtItem>& items)
    {
        Int(static_cast<int32_t>(items.size()));
        return Raw(items.data(), items.size() * sizeof(BtItem));
    }
    // Bag entries of versions 1 and 2: id, flags, count, refine, extra.
    BlockBuilder& OldItems(const std::vector<BtItem>& items)
    {
        Int(static_cast<int32_t>(items.size()));
        for (const BtItem& item : items) {
            // An old entry takes 16 + 8 = 24 bytes. The first copy relies on id, flags, count and
            // refine being the leading members of BtItem, in that order.
            Raw(&item, 16);
            Raw(&item.extra, 8);
        }
        return *this;
    }

    // Fields 1-13: floor 4, stage 2, type 1, parameters 5 and 6, player num
    // 3, highest level 9, max spirit 4, max tool 20, then bag and status.
    BlockBuilder& Head(const std::vector<BtItem>& bag, const BtStatus& status)
    {
        // Nine ints behind the version put the bag count at byte 4 + 9 * 4 = 40, the offset at
        // which a test below patches a saved block.
        for (int32_t value : {4, 2, 1, 5, 6, 3, 9, 4, 20})
            Int(value);
        if (m_version > 2)
            Items(bag);
        else
            OldItems(bag);
        Raw(&status, sizeof status);
        return Int(8); // turn step
    }

    std::vector<BYTE> bytes_;

private:
    int32_t m_version;
};

// The attack matches no computed value. With the fixture's race, level 6 gives 10 + 5 * 2 = 20, so
// 1234 after a load means the stored number was kept and 20 means it was recomputed.
BtStatus StoredStatus()
{
    BtStatus status{};
    status.race = 10;
    status.level = 6;
    status.param.values[kStatHp] = 33;
    status.param.values[kStatAttack] = 1234; // kept only where nothing is recomputed
    status.battleState[5] = 9;
    return status;
}

int g_messageBoxes = 0;
std::string g_messageText;
// Takes the place of the real message box, so a load that reports damage neither opens a window
// nor waits for a click.
int CountMessageBox(HWND, const char* text, const char*, UINT)
{
    ++g_messageBoxes;
    g_messageText = text;
    return IDOK;
}

class PartyBlockTest : public PartyFixture {
protected:
    PartyBlockTest()
    {
        // The counter is global and outlives a test, so it has to start from 0 here.
        g_messageBoxes = 0;
        m_previousHandler = SetMessageBoxHandler(CountMessageBox);
    }
    ~PartyBlockTest() override { SetMessageBoxHandler(m_previousHandler); }

    // Every field of the run state set away from its new-game value.
    void FillRunState()
    {
        CBtData& d = g_BtData;
        d.floor = 7;
        d.stage = 3;
        d.stageType = 2;
        d.stageParams[0] = 11;
        d.stageParams[1] = 12;
        d.playerNum = 2;
        d.highestLevel = 8;
        d.maxSpirit = 5;
        d.maxTool = 15;
        d.tools = {Item(kSword, 1, kItemEquipped10), Item(kRiceBall, 3)};
        d.SetPlayerLevel(4);
        d.turnStep = 6;
        d.money = 4321;
        d.maxStore = 40;
        d.store = {Item(kCard, 5), Item(kRing)};
        for (int i = 0; i < 10; ++i)
            d.shortcuts[i] = 100 + i;
        d.unidentifiedIds = {kPotion};
        d.gifts = {Item(kPotion)};
        // A rescue id is lost on loading when the block stores no lost tools, so the round trip
        // needs lostTools filled as well.
        d.rescueId = 77;
        d.lostTools = {Item(kArmour)};
        d.totalTurns = 999;
        // Not carried by the block: a successful load leaves 1 here, a refused one leaves the 3.
        d.startFloor = 3;
        dungeon.floorMap = 21;
        dungeon.units = 22;
        dungeon.scene = 23;
    }

    static std::vector<BYTE> Saved()
    {
        SaveData save;
        EXPECT_TRUE(g_BtData.SaveParty(&save));
        return save.data;
    }

    MessageBoxHandler m_previousHandler = nullptr;
};

TEST_F(PartyBlockTest, AVersionSevenRoundTripRestoresEveryField)
{
    FillRunState();
    const std::vector<BYTE> block = Saved();
    const CBtData before = g_BtData;

    g_BtData.ResetParty();
    // The fake dungeon keeps these three values outside g_BtData. Emptied here, they can only come
    // back from the block.
    dungeon.floorMap = dungeon.units = dungeon.scene = std::nullopt;
    ASSERT_EQ(g_BtData.LoadParty(block.data(), block.size()), block.data() + block.size());

    EXPECT_EQ(Saved(), block) << "saving again gives the same bytes";
    EXPECT_EQ(g_BtData.startFloor, 1);
    EXPECT_EQ(g_BtData.totalTurns, 999);
    EXPECT_EQ(g_BtData.rescueId, 77);
    EXPECT_EQ(g_BtData.player.level, before.player.level);
    EXPECT_EQ(g_BtData.tools.size(), 2u);
    EXPECT_EQ(dungeon.floorMap, 21);
    EXPECT_EQ(dungeon.units, 22);
    EXPECT_EQ(dungeon.scene, 23);
    EXPECT_NE(Kind(kPotion).flags & kItemUnidentified, 0u) << "the unknown kinds come back into the table";
    EXPECT_EQ(g_messageBoxes, 0);
}

TEST_F(PartyBlockTest, TheFirstVersionRenamesOldKindsAndKeepsItsStatusAsStored)
{
    // Both old items start with flags 0, so the flag checks below see bits that loading added. Ids
    // 1000 and 3000 are to become 1030 and 3010.
    BtItem old{};
    old.id = 1000;
    old.count = 1;
    BtItem armour{};
    armour.id = 3000;
    armour.count = 1;
    const BtStatus status = StoredStatus();
    BlockBuilder b(1);
    b.Head({old, armour}, status);
    b.Int(123456); // what follows a version-1 block is not read

    const BYTE* end = g_BtData.LoadParty(b.bytes_.data(), b.bytes_.size());
    // Extra bytes are no error. The returned end stops 4 bytes short of the buffer's, in front of
    // the trailing int.
    ASSERT_EQ(end, b.bytes_.data() + b.bytes_.size() - 4);
    ASSERT_EQ(g_BtData.tools.size(), 2u);
    EXPECT_EQ(g_BtData.tools[0].id, kSword);
    EXPECT_EQ(g_BtData.tools[1].id, kOldArmour);
    EXPECT_TRUE(g_BtData.tools[0].Has(kItemRareCritical));
    EXPECT_EQ(g_BtData.tools[0].flags & 0xFF, Kind(kSword).flags & 0xFF) << "normalized";
    EXPECT_EQ(Stat(g_BtData.player, kStatAttack), 1234) << "no recompute";
    EXPECT_EQ(g_BtData.floor, 4);
    EXPECT_EQ(g_BtData.maxTool, 20);
    // A version 1 block ends with the turn step, so money and storehouse size fall back to the
    // new-game values.
    EXPECT_EQ(g_BtData.money, 0);
    EXPECT_EQ(g_BtData.maxStore, 30);
}

TEST_F(PartyBlockTest, VersionTwoReadsAnOldBagAndANewStorehouse)
{
    BlockBuilder b(2);
    b.Head({Item(kRiceBall, 2)}, StoredStatus());
    // No floor map, no units, money 600, room for 35, then the store as whole BtItem records,
    // although the bag of the same block uses the 24-byte entries.
    b.Int(0).Int(0).Int(600).Int(35).Items({Item(kCard, 4)});
    ASSERT_EQ(g_BtData.LoadParty(b.bytes_.data(), b.bytes_.size()), b.bytes_.data() + b.bytes_.size());
    ASSERT_EQ(g_BtData.tools.size(), 1u);
    EXPECT_EQ(g_BtData.tools[0].count, 2);
    ASSERT_EQ(g_BtData.store.size(), 1u);
    EXPECT_EQ(g_BtData.store[0].count, 4);
    EXPECT_EQ(g_BtData.money, 600);
    EXPECT_EQ(g_BtData.maxStore, 35);
    EXPECT_EQ(Stat(g_BtData.player, kStatAttack), 10 + 5 * 2) << "recomputed for level 6";
}

TEST_F(PartyBlockTest, VersionFiveLeavesTheLaterFieldsNew)
{
    FillRunState();
    BlockBuilder b(5);
    b.Head({}, StoredStatus());
    b.Int(0).Int(0).Int(10).Int(30).Items({}).Int(0);
    for (int i = 0; i < 10; ++i)
        b.Int(i);
    ASSERT_NE(g_BtData.LoadParty(b.bytes_.data(), b.bytes_.size()), nullptr);
    EXPECT_EQ(g_BtData.shortcuts[9], 9);
    EXPECT_TRUE(g_BtData.unidentifiedIds.empty());
    EXPECT_TRUE(g_BtData.gifts.empty());
    EXPECT_EQ(g_BtData.rescueId, 0);
    EXPECT_TRUE(g_BtData.lostTools.empty());
    EXPECT_EQ(g_BtData.totalTurns, 999) << "total turns are not part of the new game";
    // FillRunState put 21 here. A flag of 0 in the block clears the floor map instead of leaving
    // the old one standing.
    EXPECT_FALSE(dungeon.floorMap.has_value());
}

// Versions 6 and 7 after the storehouse: scene flag, shortcuts, unknown ids.
BlockBuilder& SixBody(BlockBuilder& b)
{
    b.Head({}, StoredStatus());
    b.Int(0).Int(0).Int(10).Int(30).Items({}).Int(0);
    for (int i = 0; i < 10; ++i)
        b.Int(0);
    // This 0 is the count of unknown ids. The caller still has to add gifts, rescue id and lost
    // tools, and for version 7 the total turns.
    return b.Int(0);
}

// Every version read to its end: each field the version added is taken,
// the later ones keep their new-game values.
TEST_F(PartyBlockTest, EachVersionIsReadToItsEndWithTheFieldsItCarries)
{
    struct Case {
        int32_t version;
        int32_t money;      // field 16, from version 2
        int32_t shortcut;   // field 20, from version 5
        int32_t rescue;     // field 23, from version 6
        int32_t turns;      // field 25, from version 7
        bool scene;         // field 19, from version 4
    };
    const Case cases[] = {
        {1, 0, 0, 0, 0, false},  {2, 70, 0, 0, 0, false},   {3, 70, 0, 0, 0, false},  {4, 70, 0, 0, 0, true},
        {5, 70, 42, 0, 0, true}, {6, 70, 42, 9, 0, true},   {7, 70, 42, 9, 5, true},
    };
    for (const Case& c : cases) {
        const int32_t v = c.version;
        BlockBuilder b(v);
        b.Head({Item(kRiceBall, 2)}, StoredStatus());
        if (v >= 2) {
            b.Int(1).Int(1).Int(11); // a floor map: {version 1, value 11}
            b.Int(0).Int(70).Int(30).Items({Item(kCard, 2)});
        }
        if (v >= 4)
            b.Int(1).Int(2).Int(33); // a scene: {version 2, value 33}
        if (v >= 5)
            for (int i = 0; i < 10; ++i)
                b.Int(42);
        // One unknown id, no gifts, rescue id 9, one lost tool. Without the armour the rescue id
        // would come back as 0.
        if (v >= 6)
            b.Int(1).Int(kPotion).Items({}).Int(9).Items({Item(kArmour)});
        if (v >= 7)
            b.Int(5);
        // Loading a version below 7 leaves totalTurns alone, so a leftover value could otherwise
        // pass for one that was read.
        g_BtData.totalTurns = 0;
        ASSERT_EQ(g_BtData.LoadParty(b.bytes_.data(), b.bytes_.size()), b.bytes_.data() + b.bytes_.size()) << v;
        EXPECT_EQ(g_BtData.tools.size(), 1u) << v;
        EXPECT_EQ(g_BtData.money, c.money) << v;
        EXPECT_EQ(g_BtData.store.size(), v >= 2 ? 1u : 0u) << v;
        EXPECT_EQ(dungeon.floorMap.value_or(0), v >= 2 ? 11 : 0) << v;
        EXPECT_EQ(dungeon.scene.has_value(), c.scene) << v;
        EXPECT_EQ(g_BtData.shortcuts[3], c.shortcut) << v;
        EXPECT_EQ(g_BtData.rescueId, c.rescue) << v;
        EXPECT_EQ(g_BtData.totalTurns, c.turns) << v;
    }
}

TEST_F(PartyBlockTest, DamagedListsAreDroppedWithOneMessage)
{
    BtItem empty{};
    BlockBuilder b(6);
    // The second gift is an all-zero record: it is dropped by itself and the potion stays. The 55
    // is the rescue id, which stands between the gifts and the lost tools.
    SixBody(b).Items({Item(kPotion), empty}).Int(55);
    b.Int(100); // a count of 100 with its records: skipped, the rescue id after them is read right
    for (int i = 0; i < 100; ++i)
        b.Raw(&empty, sizeof empty);
    ASSERT_EQ(g_BtData.LoadParty(b.bytes_.data(), b.bytes_.size()), b.bytes_.data() + b.bytes_.size());
    EXPECT_EQ(g_BtData.gifts.size(), 1u);
    // Kept although lostTools ends up empty, because the block did store a list. The second block
    // below stores a count of 0 and loses its id.
    EXPECT_EQ(g_BtData.rescueId, 55);
    EXPECT_TRUE(g_BtData.lostTools.empty());
    EXPECT_TRUE(log.Contains("Gifts load data error. 1 delete"));
    EXPECT_TRUE(log.Contains("LostTools load size error. 100"));
    EXPECT_EQ(g_messageBoxes, 1);

    BlockBuilder c(6);
    SixBody(c).Items({}).Int(55).Items({});
    ASSERT_NE(g_BtData.LoadParty(c.bytes_.data(), c.bytes_.size()), nullptr);
    EXPECT_EQ(g_BtData.rescueId, 0) << "no lost tools, no rescue";
}

TEST_F(PartyBlockTest, ARejectedBlockLeavesTheGameUntouched)
{
    FillRunState();
    const std::vector<BYTE> block = Saved();
    std::vector<std::vector<BYTE>> rejected;
    // Each proper prefix of a good block, from no bytes at all to one byte short, so the cut falls
    // inside fields as well as between them.
    for (size_t n = 0; n < block.size(); ++n)
        rejected.emplace_back(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(n));
    // The known versions are 1 to 7. Only the first four bytes of these copies differ from a block
    // that loads.
    for (int32_t version : {0, 8, -1}) {
        rejected.push_back(block);
        std::memcpy(rejected.back().data(), &version, sizeof version);
    }
    std::vector<BYTE> negative = block;
    const int32_t minusOne = -1;
    std::memcpy(negative.data() + 40, &minusOne, sizeof minusOne); // the bag count
    rejected.push_back(negative);

    const int32_t before = g_BtData.money;
    for (const std::vector<BYTE>& bytes : rejected) {
        ASSERT_EQ(g_BtData.LoadParty(bytes.data(), bytes.size()), nullptr) << bytes.size() << " bytes";
        // Saving again after each attempt exposes a load that had already changed some fields when
        // it failed. A block must be read completely before anything in the game is replaced.
        ASSERT_EQ(Saved(), block) << bytes.size() << " bytes";
    }
    EXPECT_EQ(g_BtData.money, before);
    EXPECT_EQ(g_BtData.startFloor, 3);

    // The bytes are good this time and one dungeon reader fails. The failing names are those of
    // readers, so Saved() can still write in between.
    for (const char* reader : {"LoadFloorMap", "LoadUnits", "LoadBattleScene"}) {
        dungeon.failing = reader;
        EXPECT_EQ(g_BtData.LoadParty(block.data(), block.size()), nullptr) << reader;
        EXPECT_EQ(Saved(), block) << reader;
    }
    EXPECT_EQ(dungeon.floorMap, 21) << "the dungeon's blocks stay as they were";
}

TEST_F(PartyBlockTest, AFailingDungeonWriterFailsTheSave)
{
    FillRunState();
    // One writer fails at a time while the others work, so SaveParty has to heed the result of all
    // three.
    for (const char* writer : {"SaveFloorMap", "SaveUnits", "SaveBattleScene"}) {
        dungeon.failing = writer;
        SaveData save;
        EXPECT_FALSE(g_BtData.SaveParty(&save)) << writer;
    }
}

} // namespace

namespace {

TEST_F(PartyBlockTest, TheDumpShowsTheFieldsOfItsVersion)
{
    BlockBuilder b(2);
    b.Head({Item(kRiceBall, 2)}, StoredStatus());
    b.Int(0).Int(0).Int(600).Int(35).Items({});
    PartyBlock parsed;
    ASSERT_NE(ParsePartyBlock(b.bytes_.data(), b.bytes_.size(), &parsed), nullptr);
    const std::string text = DescribePartyBlock(parsed);
    EXPECT_NE(text.find("version: 2\n"), std::string::npos) << text;
    // Id 5000, count 2, refine 0, and flags 0x44, which is the 0x4 | 0x40 the fixture gives the
    // rice ball kind.
    EXPECT_NE(text.find("  5000 x2 +0 flags 00000044\n"), std::string::npos) << text;
    EXPECT_NE(text.find("money: 600, max store: 35\n"), std::string::npos) << text;
    // Total turns came with version 7, so a version 2 dump must leave the line out, not print a 0.
    EXPECT_EQ(text.find("total turns"), std::string::npos) << text;
}

} // namespace

namespace {

TEST_F(PartyBlockTest, TheSaveCodeChecksBeforeItLoads)
{
    PartySave partySave;
    SetPartySaveServices(&partySave);
    PartySaveServices& party = GetPartySaveServices();
    FillRunState();
    SaveData save;
    ASSERT_TRUE(party.SaveParty(&save));
    EXPECT_EQ(save.data, Saved());

    // Differs from the 4321 in the saved block, so a check that loaded as a side effect would be
    // noticed.
    g_BtData.money = 5;
    EXPECT_TRUE(party.CheckParty(save.data.data(), save.data.size()));
    EXPECT_FALSE(party.CheckParty(save.data.data(), save.data.size() - 1));
    EXPECT_EQ(g_BtData.money, 5) << "a check changes nothing";
    EXPECT_TRUE(party.LoadParty(save.data.data(), save.data.size()));
    EXPECT_EQ(g_BtData.money, 4321);
    EXPECT_EQ(dungeon.units, 22);
    // partySave is a local, so it must be uninstalled before it goes out of scope, or the services
    // would refer to a dead object.
    SetPartySaveServices(nullptr);
}

} // namespace
