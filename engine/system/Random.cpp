/*
 * Draws pseudo-random integers, floats and vectors from one shared state, g_Random. Each step
 * changes what all later calls return, so adding, dropping or reordering draws alters a replay.
 * The integer helpers reduce a draw by remainder, while the float helpers scale its top 24 bits,
 * as many as a float holds exactly. The vector helpers build on the float ones and turn angles
 * into directions. The state is changed without a lock.
 */
#include "engine/system/Random.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// Being non-zero, these keep the state from being all zero whatever the seed; from an all-zero
// state every draw would be 0.
constexpr uint32_t kSeedX = 123456789;
constexpr uint32_t kSeedY = 362436069;
constexpr uint32_t kSeedZ = 521288629;

constexpr float kFullTurn = 6.2831855f;
constexpr double kUnitFloatScale = 1.0 / 16777215.0;          // 1 / (2^24 - 1): 1 is reachable
constexpr double kBelowOneScale = 1.0 / 16777216.0;           // 2^-24: 1 is not
constexpr double kUnitDoubleScale = 1.0 / 9007199254740991.0; // 1 / (2^53 - 1)

float UnitFloatFrom(uint32_t draw) { return static_cast<float>((draw >> 8) * kUnitFloatScale); }

} // namespace

// Constant-initialised, so code that runs before the entry point sees seed 0
// whatever the order of static initialisers.
constinit CRandom g_Random{kSeedX, kSeedY, kSeedZ, 0};

void SeedRandom(uint32_t seed) { g_Random = CRandom{kSeedX, kSeedY, kSeedZ, seed}; }

uint32_t CRandom::Next()
{
    // Needs the old x, so it comes before the words move down; each word is likewise copied before
    // it is overwritten.
    const uint32_t t = x ^ (x << 11);
    x = y;
    y = z;
    z = w;
    w = w ^ (w >> 19) ^ t ^ (t >> 8);
    return w;
}

int32_t CRandom::NextInt() { return static_cast<int32_t>(Next() >> 1); }

double CRandom::NextDouble()
{
    // Two statements fix which draw is the high part. 27 high bits times 2^26 plus 26 low bits
    // fill 53 bits, which a double holds exactly.
    const uint32_t high = Next();
    const uint32_t low = Next();
    return static_cast<double>(high >> 5) * 67108864.0 + static_cast<double>(low >> 6);
}

uint32_t Random(uint32_t n)
{
    if (n == 0)
        return 0;
    return g_Random.Next() % n;
}

uint32_t RandomBetween(uint32_t a, uint32_t b)
{
    if (a == b)
        return a;
    // Ends 3 and 7, in either order, give 3 + draw % 4, so 3 to 6.
    const uint32_t low = a < b ? a : b;
    const uint32_t high = a < b ? b : a;
    return low + g_Random.Next() % (high - low);
}

// w >> 1 reaches only 2^31 values; a wider span takes all 32 bits so that
// its upper part stays reachable. Spans are taken in 64 bits: between the
// ends of int32 they exceed int32.
static int32_t DrawInSpan(int64_t low, int64_t span)
{
    // The span must be above 0. With low -5, span 10 and draw 27, 27 >> 1 = 13 and 13 % 10 = 3
    // give -2. The full int32 range has span 2^32, which leaves the draw whole.
    const uint32_t draw = g_Random.Next();
    const int64_t value = span > INT32_MAX ? draw : draw >> 1;
    return static_cast<int32_t>(low + value % span);
}

int32_t RandomIntBetween(int32_t a, int32_t b)
{
    if (a == b)
        return a;
    const int64_t low = a < b ? a : b;
    const int64_t high = a < b ? b : a;
    return DrawInSpan(low, high - low);
}

// The magnitude is taken in 64 bits: INT32_MIN has none in int32.
int32_t RandomIntSigned(int32_t a)
{
    if (a == 0)
        return 0;
    // For -5 and a halved draw of 13, 13 % 5 = 3 is returned as -3.
    const int64_t magnitude = std::llabs(static_cast<int64_t>(a));
    const int64_t value = static_cast<int64_t>(g_Random.Next() >> 1) % magnitude;
    return static_cast<int32_t>(a < 0 ? -value : value);
}

int RandomIntBelow(int n)
{
    if (n == 0)
        return 0;
    // The remainder takes the sign of the dividend, which is never negative here, so a negative n
    // also gives 0 or more.
    return static_cast<int>(g_Random.Next() >> 1) % n;
}

int32_t RandomRange(int32_t a, int32_t b)
{
    if (a == b)
        return a;
    const int64_t low = a < b ? a : b;
    const int64_t high = a < b ? b : a;
    // The added 1 brings in the upper end: 1 and 6 give a span of 6.
    return DrawInSpan(low, high - low + 1);
}

double RandomDouble(double a, double b) { return a + g_Random.NextDouble() * kUnitDoubleScale * (b - a); }

float RandomUnitFloat() { return UnitFloatFrom(g_Random.Next()); }

float RandomFloatUpTo(float x) { return RandomUnitFloat() * x; }

float RandomFloatBetween(float a, float b) { return a + (b - a) * RandomUnitFloat(); }

float RandomFloatBelow(float x) { return static_cast<float>((g_Random.Next() >> 8) * kBelowOneScale * x); }

// With a = 1 and b = 2 the top draw gives 2 - 2^-24, which rounds to 2 and is moved back to 2 -
// 2^-23. When a is not below b, the value is returned unadjusted.
float RandomFloatHalfOpen(float a, float b)
{
    const float value = a + (b - a) * static_cast<float>((g_Random.Next() >> 8) * kBelowOneScale);
    // The top draw can round up to b itself, which the range leaves out.
    return a < b && value >= b ? std::nextafter(b, a) : value;
}

D3DXVECTOR3 VectorFromAngles(float a, float b)
{
    const float cosB = std::cos(b);
    return {std::cos(a) * cosB, std::sin(b), std::sin(a) * cosB};
}

D3DXVECTOR3 VectorFromAngleXZ(float t) { return {std::cos(t), 0.0f, std::sin(t)}; }

D3DXVECTOR3 RandomDirection()
{
    // Separate statements keep the draw order fixed; as call arguments the two could be evaluated
    // in either order.
    const float elevation = RandomFloatBelow(kFullTurn);
    const float heading = RandomFloatBelow(kFullTurn);
    return VectorFromAngles(heading, elevation);
}

D3DXVECTOR3 RandomInSphere(float r)
{
    const float length = RandomFloatUpTo(r);
    return RandomDirection() * length;
}

D3DXVECTOR3 RandomInShell(float r1, float r2)
{
    const float length = RandomFloatBetween(r1, r2);
    return RandomDirection() * length;
}

D3DXVECTOR3 RandomDirectionXZ() { return VectorFromAngleXZ(RandomFloatBelow(kFullTurn)); }

D3DXVECTOR3 RandomInDisc(float r)
{
    // Drawn in its own statement ahead of the length, since the operands of one product have no
    // fixed order.
    const D3DXVECTOR3 direction = RandomDirectionXZ();
    return direction * RandomFloatUpTo(r);
}

D3DXVECTOR3 RandomInRing(float r1, float r2)
{
    const D3DXVECTOR3 direction = RandomDirectionXZ();
    return direction * RandomFloatBetween(r1, r2);
}
