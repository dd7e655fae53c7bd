#include "dungeon/population/PickAppearType.h"

#include "engine/system/Random.h"
#include "gamedata/BtData.h"

namespace {

// A record's weight as a candidate of the kind at the level; 0 (not a
// candidate) for another kind or a weight below 1.
int32_t CandidateWeight(const APPEARTYPE& record, int32_t kind, int32_t level)
{
    if (record.kind != kind)
        return 0;
    const int32_t weight = record.WeightAt(level);
    return weight < 1 ? 0 : weight;
}

} // namespace

// Two walks over the table instead of a list of candidates: one to count and
// sum, one to find the drawn candidate. Sums are taken in 64 bits, as a
// table may hold any weights.
int32_t PickAppearType(int32_t kind, int32_t level)
{
    int64_t sum = 0;
    int candidates = 0;
    int32_t only = 0;
    for (const APPEARTYPE& record : g_BtData.appearTypes) {
        const int32_t weight = CandidateWeight(record, kind, level);
        if (weight == 0)
            continue;
        sum += weight;
        ++candidates;
        only = record.id;
    }
    if (candidates == 0)
        return 0;
    if (candidates == 1)
        return only;
    const int64_t drawn = g_Random.NextInt() % sum;
    int64_t running = 0;
    for (const APPEARTYPE& record : g_BtData.appearTypes) {
        running += CandidateWeight(record, kind, level);
        if (running > drawn)
            return record.id;
    }
    return 0;
}
