/*
 * Checks the skill, effect and trap tables that the program builds in code, together with the
 * amount formula and the identifier ranges that go with them. Selected records are compared byte
 * by byte with expected ones that start from RecordWithId and set just the fields that matter, so
 * a stray value in any other field counts as a difference. The trap table is also compared as a
 * whole with a fixture file.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gamedata/BuiltinTables.h"
#include "gamedata/IdRanges.h"
#include "gamedata/RecordText.h"
#include "gamedata/SkillAmount.h"
#include "tests/gamedata/TableFolder.h"

namespace {

// Returns the first match, or null if there is none. The pointer leads into the vector, so the
// table must outlive it and not be resized.
template <typename Record>
const Record* Find(const std::vector<Record>& table, int32_t id)
{
    for (const Record& record : table) {
        if (record.id == id)
            return &record;
    }
    return nullptr;
}

// Takes pairs of slot and number; slots not named keep what RecordWithId gives them. The slot
// isn't checked, so it must lie within the block.
BtParamBlock Params(std::initializer_list<std::pair<int, double>> values, int32_t value = 0)
{
    BtParamBlock block = RecordWithId<BtParamBlock>(value);
    for (const auto& [index, number] : values)
        block.values[index] = number;
    return block;
}

// The record as the table should hold it: zero but for what is set.
SKILLINFO ExpectedSkill(int32_t id, int32_t shape, int32_t start, int32_t range, int32_t width, double p11)
{
    SKILLINFO skill = RecordWithId<SKILLINFO>(id);
    skill.shape = shape;
    skill.bandStart = start;
    skill.range = range;
    skill.width = width;
    skill.flags = 2;
    skill.targetKind = 2;
    skill.amountKind = 101;
    // Slot 11 is the one parameter that differs between the three skills compared below. The
    // constants above are right for those skills and not meant for others.
    skill.param = Params({{11, p11}});
    return skill;
}

SKILLEFFECTINFO ExpectedEffect(int32_t id, const char* sound, double hitTime, double recovery, std::vector<double> extraHits)
{
    SKILLEFFECTINFO effect = RecordWithId<SKILLEFFECTINFO>(id);
    effect.hitEffect = 13000;
    effect.hitSize = 4;
    SetFieldText(effect.hitSound, sound);
    effect.hitTime = hitTime;
    effect.recovery = recovery;
    // The caller must not pass more hits than the record's array holds.
    for (size_t i = 0; i < extraHits.size(); ++i)
        effect.extraHits[i] = extraHits[i];
    return effect;
}

template <typename Record>
std::string BytesOf(const Record& record)
{
    // Passing the length keeps zero bytes, which would otherwise end the string early.
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

TEST(BuiltinTablesTest, TheTablesHoldTheirRecordsWithTheirOneDifferenceEach)
{
    const std::vector<SKILLINFO> skills = BuildSkillTable();
    const std::vector<SKILLEFFECTINFO> effects = BuildSkillEffectTable();
    // Both tables have 186 records although their identifiers differ: 6080 belongs to the skills
    // alone and 7090 to the effects alone.
    EXPECT_EQ(skills.size(), 186u);
    EXPECT_EQ(effects.size(), 186u);
    EXPECT_EQ(BuildTrapTable().size(), 23u);
    EXPECT_EQ(Find(effects, 6080), nullptr);
    EXPECT_EQ(Find(skills, 7090), nullptr);
    // The same identifiers in the same order apart from those two.
    std::vector<int32_t> skillIds;
    std::vector<int32_t> effectIds;
    for (const SKILLINFO& skill : skills) {
        if (skill.id != 6080)
            skillIds.push_back(skill.id);
    }
    for (const SKILLEFFECTINFO& effect : effects) {
        if (effect.id != 7090)
            effectIds.push_back(effect.id);
    }
    // With those two skipped the lists must match in order too, not just in content.
    EXPECT_EQ(skillIds, effectIds);
    EXPECT_EQ(skills.front().id, 10);
    EXPECT_EQ(skills.back().id, 8403);
}

TEST(BuiltinTablesTest, TheTellingRecordsAreExact)
{
    const std::vector<SKILLINFO> skills = BuildSkillTable();
    const std::vector<SKILLEFFECTINFO> effects = BuildSkillEffectTable();
    SKILLINFO triple = ExpectedSkill(891, 2, 1, 1, 1, 1.25);
    SetFieldText(triple.name, "三連撃");
    SKILLINFO quintuple = ExpectedSkill(901, 2, 1, 1, 1, 1.5);
    SetFieldText(quintuple.name, "五連撃");
    // hitTime is one hit and extraHits adds the others: 891 strikes three times, at 0.2, 0.4 and
    // 0.8, and 901 five times, from 0.4 to 1.5.
    const std::pair<SKILLINFO, SKILLEFFECTINFO> cases[] = {
        {ExpectedSkill(10, 2, 1, 1, 1, 1), ExpectedEffect(10, "sb020", 0.2, 0.4, {})},
        {triple, ExpectedEffect(891, "sb000", 0.8, 1, {0.2, 0.4})},
        {quintuple, ExpectedEffect(901, "sb000", 0.4, 2, {0.5, 0.8, 1.2, 1.5})},
    };
    for (const auto& [skill, effect] : cases) {
        // Stops the test before a missing record is dereferenced on the next line.
        ASSERT_NE(Find(skills, skill.id), nullptr);
        EXPECT_EQ(BytesOf(*Find(skills, skill.id)), BytesOf(skill)) << skill.id;
        ASSERT_NE(Find(effects, effect.id), nullptr);
        EXPECT_EQ(BytesOf(*Find(effects, effect.id)), BytesOf(effect)) << effect.id;
    }
}

TEST(BuiltinTablesTest, HelpTextsAreCp932AndZeroFilled)
{
    const std::vector<SKILLINFO> skills = BuildSkillTable();
    const SKILLINFO* skill = Find(skills, 31);
    // Written as escapes, so the expected bytes don't depend on the encoding the compiler uses for
    // literals.
    const std::string expected =
        "\x8e\xa9\x95\xaa\x82\xcc\x91\xcc\x97\xcd\x82\xf0\x82\x50\x82\xc9\x82\xb5\x81\x41\x8b\x43\x97\xcd\x82\xf0\x82"
        "\x52\x89\xf1\x95\x9c\x82\xb5\x82\xdc\x82\xb7\x81\x42\x2f\x81\x40\x91\xcc\x97\xcd\x82\xaa\x96\x9e\x83\x5e\x83"
        "\x93\x82\xcc\x8e\x9e\x82\xb5\x82\xa9\x8e\x67\x82\xa6\x82\xdc\x82\xb9\x82\xf1\x81\x42";
    ASSERT_NE(skill, nullptr);
    // The whole 256-byte field is compared, so leftovers behind the text would fail as well.
    EXPECT_EQ(std::string(skill->help, sizeof skill->help), expected + std::string(256 - expected.size(), '\0'));
    EXPECT_EQ(FieldText(skill->name), "\x90\xb6\x96\xbd\x8c\xa3\x8f\xe3"); // 生命献上
}

TEST(BuiltinTablesTest, ThePuzzleStageCardsDifferInTheirAmountsAndThunderCardsInTheirFirstSlot)
{
    const std::vector<SKILLINFO> skills = BuildSkillTable();
    const std::vector<SKILLINFO> cards = BuildPuzzleStageSkills();
    ASSERT_EQ(cards.size(), 9u);
    for (const SKILLINFO& card : cards) {
        // Rebuilds the card from the ordinary skill with the same identifier, which therefore has
        // to exist in the skill table.
        SKILLINFO plain = *Find(skills, card.id);
        // Slot 6 is taken from the card itself, so its amount isn't checked here; the point is
        // that nothing else differs except slot 13 and, from 7060 up, the first attribute.
        plain.param.values[6] = card.param.values[6];
        plain.param.values[13] = 1;
        if (card.id >= 7060)
            plain.attrs[0] = BtItemAttr{0, 0};
        EXPECT_EQ(BytesOf(card), BytesOf(plain)) << card.id;
    }
}

TEST(BuiltinTablesTest, TheTrapTableMatchesItsFixture)
{
    // TAMARO_FIXTURES has to be set, because a std::string can't be built from the null that
    // getenv returns otherwise. Binary mode keeps the bytes unchanged.
    std::ifstream in(std::string(std::getenv("TAMARO_FIXTURES")) + "/gamedata/traps.dat", std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string fixture((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<TRAPINFO> traps = BuildTrapTable();
    // 23 records of four 32-bit numbers: 23 * 16 = 368.
    ASSERT_EQ(fixture.size(), 368u);
    EXPECT_EQ(FileBytes(traps), fixture);
    // 8000 and 8010 have no record, even though 8000 counts as a trap identifier.
    EXPECT_EQ(Find(traps, 8000), nullptr);
    EXPECT_EQ(Find(traps, 8010), nullptr);
    const TRAPINFO rescue = {8630, 1, -1, 0};
    ASSERT_NE(Find(traps, 8630), nullptr);
    EXPECT_EQ(BytesOf(*Find(traps, 8630)), BytesOf(rescue));
}

TEST(BuiltinTablesTest, TheAmountFollowsTheSkillsParameters)
{
    // The numbers are 1 and different primes, so an amount shows which slots went into it: skill
    // 24 gives 0.75 * 5 * 13 = 48.75, from slots 3 and 6.
    BtParamBlock unit = Params({{0, 1}, {1, 2}, {2, 3}, {3, 5}, {4, 7}, {5, 11}, {6, 13}});
    const std::vector<SKILLINFO> skills = BuildSkillTable();
    struct Case {
        int32_t id;
        double amount;
    };
    const Case cases[] = {
        {10, 7},              // u4
        {11, 1.5 * 7},        // 1.5 u4
        {24, 0.75 * 5 * 13},  // 0.75 u3 u6
        {7000, 30 + 0.5 * 13} // 30 + 0.5 u6
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(SkillAmount(Find(skills, c.id)->param, unit), c.amount) << c.id;
}

TEST(BuiltinTablesTest, IdentifierRangesMeetAtTheirBounds)
{
    struct Case {
        int32_t id;
        bool race, ordinary, boss, item, trap;
    };
    // Each limit belongs to the range above it: 800 is already a boss and 1000 an item. Race
    // covers ordinary enemies and bosses alike, so those rows have two flags set, while 0 and 9000
    // fall outside every range.
    const Case cases[] = {
        {799, true, true, false, false, false},   {800, true, false, true, false, false},
        {999, true, false, true, false, false},   {1000, false, false, false, true, false},
        {7999, false, false, false, true, false}, {8000, false, false, false, false, true},
        {0, false, false, false, false, false},   {9000, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsRaceId(c.id), c.race) << c.id;
        EXPECT_EQ(IsOrdinaryEnemyId(c.id), c.ordinary) << c.id;
        EXPECT_EQ(IsBossId(c.id), c.boss) << c.id;
        EXPECT_EQ(IsItemId(c.id), c.item) << c.id;
        EXPECT_EQ(IsTrapId(c.id), c.trap) << c.id;
    }
}

} // namespace
