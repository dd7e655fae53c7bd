#include <cmath>

#include "gamedata/DataRecords.h"

// The points run until one of {0, 0}; a point whose successor has a level
// below 1 is the last, and its weight holds from its level on. Between two
// points the weight is interpolated and truncated.
int32_t APPEARTYPE::WeightAt(int32_t level) const
{
    constexpr int kPoints = 16;
    for (int j = 0; j < kPoints; ++j) {
        const AppearTypePoint a = points[j];
        if (a.level == 0 && a.weight == 0)
            return 0;
        const bool last = j + 1 == kPoints || points[j + 1].level < 1;
        if (last)
            return level >= a.level ? a.weight : 0;
        const AppearTypePoint b = points[j + 1];
        if (a.level <= level && level <= b.level) {
            // Two points of one level bracket only that level: take the first.
            const double t = b.level == a.level ? 0.0 : (double(level) - a.level) / (double(b.level) - a.level);
            return static_cast<int32_t>(std::trunc(a.weight + (double(b.weight) - a.weight) * t));
        }
    }
    return 0;
}
