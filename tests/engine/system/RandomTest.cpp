/*
 * Fixes the exact output of the xorshift generator and of the integer, float and vector helpers
 * that draw from it. The helpers share the global g_Random, so a test sets it to a chosen state,
 * calls a helper, and compares the result and sometimes the state left behind. How many steps a
 * helper takes matters as much as its value, because an extra or missing step shifts each later
 * draw of a replay.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <set>

#include "engine/system/Random.h"

namespace {

constexpr CRandom kFixedSeed{123456789, 362436069, 521288629, 0};
// The next two steps both give w = 0xFFFFFFFF, the largest draw.
constexpr CRandom kTopDraws{0, 0xF8FF1FE0, 0, 0xFFFFE000};
// Every step gives 0.
constexpr CRandom kZeroDraws{0, 0, 0, 0};
// Two pi, rounded to float.
constexpr float kFullTurn = 6.2831855f;

bool SameState(const CRandom& a, const CRandom& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

// Every test starts from a known state and leaves the program's generator as it was.
class RandomTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = g_Random;
        g_Random = kFixedSeed;
    }
    void TearDown() override { g_Random = m_saved; }

private:
    CRandom m_saved{};
};

TEST_F(RandomTest, FirstStepFromTheFixedSeed)
{
    // With w at 0, the part of the step that mixes in the old w drops out, which leaves t ^ (t >>
    // 8).
    const uint32_t t = 123456789u ^ (123456789u << 11);
    EXPECT_EQ(g_Random.Next(), t ^ (t >> 8));
}

// Worked out by hand from the xorshift128 step; saved replays depend on it.
TEST_F(RandomTest, SequenceIsAContract)
{
    const uint32_t expected[] = {0xD9EA5670, 0x1E1805D5, 0x90595A30, 0x9059483B, 0x1B8BD596};
    for (uint32_t value : expected)
        EXPECT_EQ(g_Random.Next(), value);

    // The seed is put back before each call so that each expected value starts from the same first
    // draw, 0xD9EA5670.
    g_Random = kFixedSeed;
    // Dropping the lowest bit keeps the result within 0 to INT_MAX, never negative.
    EXPECT_EQ(g_Random.NextInt(), static_cast<int32_t>(0xD9EA5670u >> 1));
    g_Random = kFixedSeed;
    // 27 bits of one draw and 26 of the next give 53 bits, which a double holds exactly, so an
    // exact comparison is sound.
    EXPECT_EQ(g_Random.NextDouble(), 7667215838502935.0); // (0xD9EA5670 >> 5) * 2^26 + (0x1E1805D5 >> 6)
    g_Random = kFixedSeed;
    EXPECT_EQ(RandomIntBetween(2, 5), 4); // 2 + (0xD9EA5670 >> 1) % 3
    g_Random = kFixedSeed;
    // RandomIntBetween leaves out its upper bound, hence % 3 for the values 2 to 4; RandomRange
    // includes it, hence % 4 for 2 to 5. The bounds may come in either order.
    EXPECT_EQ(RandomRange(5, 2), 2); // 2 + (0xD9EA5670 >> 1) % 4
}

TEST_F(RandomTest, SingleValueRangesReturnWithoutAStep)
{
    EXPECT_EQ(Random(0), 0u);
    EXPECT_EQ(RandomIntSigned(0), 0);
    EXPECT_EQ(RandomIntBelow(0), 0);
    EXPECT_EQ(RandomBetween(7, 7), 7u);
    EXPECT_EQ(RandomIntBetween(-4, -4), -4);
    EXPECT_EQ(RandomRange(5, 5), 5);
    // None of the calls above may advance the generator, not even by a draw whose value is thrown
    // away.
    EXPECT_TRUE(SameState(g_Random, kFixedSeed));
}

TEST_F(RandomTest, IntegerRangesCoverExactlyTheirValues)
{
    struct Case {
        const char* name;
        // 64 bits hold both the signed and the unsigned 32-bit results without changing their
        // value.
        std::function<int64_t()> draw;
        std::set<int64_t> values;
    };
    const Case cases[] = {
        {"RandomIntBetween(5, 2)", [] { return RandomIntBetween(5, 2); }, {2, 3, 4}},
        {"RandomRange(7, 3)", [] { return RandomRange(7, 3); }, {3, 4, 5, 6, 7}},
        {"RandomRange(3, 7)", [] { return RandomRange(3, 7); }, {3, 4, 5, 6, 7}},
        {"RandomRange(-1, 0)", [] { return RandomRange(-1, 0); }, {-1, 0}},
        {"RandomIntBetween(-2, 1)", [] { return RandomIntBetween(-2, 1); }, {-2, -1, 0}},
        {"RandomIntSigned(-3)", [] { return RandomIntSigned(-3); }, {0, -1, -2}},
        {"RandomIntSigned(3)", [] { return RandomIntSigned(3); }, {0, 1, 2}},
        {"RandomBetween(6, 3)", [] { return RandomBetween(6, 3); }, {3, 4, 5}},
        {"Random(3)", [] { return Random(3); }, {0, 1, 2}},
        {"RandomIntBelow(3)", [] { return RandomIntBelow(3); }, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        std::set<int64_t> seen;
        // At most five values in 300 draws, and the state starts from the fixed seed, so the
        // outcome is the same in every run.
        for (int i = 0; i < 300; ++i)
            seen.insert(c.draw());
        EXPECT_EQ(seen, c.values) << c.name;
    }
}

TEST_F(RandomTest, WidestIntegerRangesStayInRange)
{
    bool negative = false;
    bool positive = false;
    for (int i = 0; i < 1000; ++i) {
        // The distance from INT_MIN to INT_MAX is 2^32 - 1, too large for int32_t. The inclusive
        // range below has 2^32 values, a count that would wrap to 0 even in uint32_t.
        const int32_t between = RandomIntBetween(INT_MAX, INT_MIN);
        EXPECT_LT(between, INT_MAX);
        negative = negative || between < 0;
        positive = positive || between > 0;
        const int32_t range = RandomRange(INT_MIN, INT_MAX);
        negative = negative || range < 0;
        positive = positive || range > 0;
        const int32_t signedValue = RandomIntSigned(INT_MIN);
        EXPECT_LE(signedValue, 0);
        // The bound itself is left out, so the lowest possible result is -INT_MAX, which the top
        // draw reaches below.
        EXPECT_GT(signedValue, INT_MIN);
    }
    EXPECT_TRUE(negative && positive) << "both halves of the range are reachable";

    g_Random = kTopDraws;
    EXPECT_EQ(RandomIntSigned(INT_MIN), -INT_MAX);
    EXPECT_EQ(RandomRange(INT_MAX, INT_MIN), INT_MAX) << "the top draw reaches the upper end";
}

TEST_F(RandomTest, FloatEnds)
{
    // A float keeps 24 bits, so the top draw 0xFFFFFFFF rounds up to 2^32 and its fraction to 1.
    // UpTo and Between may therefore return x itself, while Below and HalfOpen have to stay under
    // it despite the rounding. The state is set again before each call because drawing changes it.
    for (float x : {1.0f, 3.0f, 100.5f, kFullTurn, 0.001f}) {
        g_Random = kTopDraws;
        EXPECT_EQ(RandomFloatUpTo(x), x);
        g_Random = kTopDraws;
        EXPECT_LT(RandomFloatBelow(x), x);
        g_Random = kTopDraws;
        EXPECT_LT(RandomFloatHalfOpen(-x, x), x);
        g_Random = kZeroDraws;
        EXPECT_EQ(RandomFloatHalfOpen(-x, x), -x);
        g_Random = kTopDraws;
        EXPECT_EQ(RandomFloatBetween(-x, x), x);
        g_Random = kZeroDraws;
        EXPECT_EQ(RandomFloatBetween(-x, x), -x);
        g_Random = kTopDraws;
        EXPECT_LT(RandomFloatHalfOpen(-x, x), x);
        g_Random = kZeroDraws;
        EXPECT_EQ(RandomFloatHalfOpen(-x, x), -x);
    }
    g_Random = kTopDraws;
    EXPECT_EQ(RandomUnitFloat(), 1.0f);
    g_Random = kTopDraws;
    EXPECT_EQ(RandomDouble(-2.0, 5.0), 5.0);
    g_Random = kZeroDraws;
    EXPECT_EQ(RandomDouble(-2.0, 5.0), -2.0);
}

TEST_F(RandomTest, AngleVectors)
{
    // Heading comes first, elevation second: a quarter turn of elevation points along +y, a
    // quarter turn of heading along +z, and heading 0 along +x. The tolerance is needed because a
    // quarter turn has no exact float.
    const D3DXVECTOR3 up = VectorFromAngles(0.0f, kFullTurn / 4);
    EXPECT_NEAR(up.y, 1.0f, 1e-6f);
    const D3DXVECTOR3 z = VectorFromAngles(kFullTurn / 4, 0.0f);
    EXPECT_NEAR(z.z, 1.0f, 1e-6f);
    EXPECT_NEAR(z.x, 0.0f, 1e-6f);
    const D3DXVECTOR3 flat = VectorFromAngleXZ(kFullTurn / 2);
    EXPECT_NEAR(flat.x, -1.0f, 1e-6f);
    EXPECT_EQ(flat.y, 0.0f);
}

// Each vector helper must draw its parts in a fixed order, or replays of
// effects and dungeons drift apart.
TEST_F(RandomTest, VectorHelpersDrawInOrder)
{
    struct Case {
        const char* name;
        std::function<D3DXVECTOR3()> helper;
        std::function<D3DXVECTOR3()> drawsInOrder;
    };
    const Case cases[] = {
        {"RandomDirection", [] { return RandomDirection(); },
         [] {
             // Named variables fix the order. C++ leaves the evaluation order of function
             // arguments open, so two draws inside one call could swap between compilers.
             const float elevation = RandomFloatBelow(kFullTurn);
             const float heading = RandomFloatBelow(kFullTurn);
             return VectorFromAngles(heading, elevation);
         }},
        {"RandomInSphere", [] { return RandomInSphere(2.0f); },
         [] {
             // Sphere and shell draw the length before the direction; disc and ring below do it
             // the other way round.
             const float length = RandomFloatUpTo(2.0f);
             return RandomDirection() * length;
         }},
        {"RandomInShell", [] { return RandomInShell(1.0f, 3.0f); },
         [] {
             const float length = RandomFloatBetween(1.0f, 3.0f);
             return RandomDirection() * length;
         }},
        {"RandomDirectionXZ", [] { return RandomDirectionXZ(); },
         [] { return VectorFromAngleXZ(RandomFloatBelow(kFullTurn)); }},
        {"RandomInDisc", [] { return RandomInDisc(2.0f); },
         [] {
             const D3DXVECTOR3 direction = RandomDirectionXZ();
             return direction * RandomFloatUpTo(2.0f);
         }},
        {"RandomInRing", [] { return RandomInRing(1.0f, 3.0f); },
         [] {
             const D3DXVECTOR3 direction = RandomDirectionXZ();
             return direction * RandomFloatBetween(1.0f, 3.0f);
         }},
    };
    for (const Case& c : cases) {
        g_Random = kFixedSeed;
        const D3DXVECTOR3 expected = c.drawsInOrder();
        // Comparing the state as well catches a helper that takes an extra step without letting it
        // show in the vector.
        const CRandom after = g_Random;
        g_Random = kFixedSeed;
        const D3DXVECTOR3 actual = c.helper();
        EXPECT_EQ(actual.x, expected.x) << c.name;
        EXPECT_EQ(actual.y, expected.y) << c.name;
        EXPECT_EQ(actual.z, expected.z) << c.name;
        EXPECT_TRUE(SameState(g_Random, after)) << c.name << " draws as many steps";
    }

    // The seed's first two draws differ enough that swapping them shows.
    g_Random = kFixedSeed;
    const float first = RandomFloatBelow(kFullTurn);
    g_Random = kFixedSeed;
    // y is the sine of the elevation, which must come from the first draw; with the draws swapped
    // it would follow the second.
    EXPECT_NEAR(RandomDirection().y, std::sin(first), 1e-6f);
}

} // namespace
