/*
 * Computes a skill's base value from the actor's seven values and works out the damage a hit does
 * from it.
 */
#include "dungeon/battle/DamageFormula.h"

#include <algorithm>
#include <cmath>

#include "gamedata/BtStatus.h"
#include "gamedata/SkillRecords.h"

double SkillBaseValue(const SKILLINFO& skill, const double values[7])
{
    // The packed block is read by value.
    const BtParamBlock param = skill.param;
    // The block holds seven addends first and their seven multipliers behind them, hence the
    // offset of 7.
    const auto term = [&](int i) { return values[i] * param.values[7 + i] + param.values[i]; };
    return term(kStatExp) + term(kStatFullness) + term(kStatHp) + term(kStatAttack) + term(kStatDefence) +
           term(kStatThird) +
           (values[kStatSpirit] * param.values[7 + kStatSpirit] * values[kStatThird] + param.values[kStatSpirit]);
}

double DamageAmount(const DamageFactors& f)
{
    // fmax keeps the floor of 1 when a value is not a number.
    double d = f.ignoreDefence ? f.attack : f.attack - 0.5 * f.defence;
    d = std::fmax(d, 1.0);
    // With attack 50 and defence 80 the hit starts at 50 - 40 = 10; a critical doubles it to 20,
    // then lifts it to the attack of 50. A guard of 25 percent leaves 37.5, which truncates to 37.
    if (f.critical)
        d = std::fmax(2.0 * d, f.attack);
    if (f.attackUp)
        d *= 2.0;
    if (f.defenceUp)
        d *= 0.5;
    if (f.weakArm)
        d *= 0.5;
    d -= d * std::clamp(f.guardPercent, 0, 100) / 100.0;
    for (int i = 0; i < f.halvings; ++i)
        d *= 0.5;
    d *= f.scale;
    return std::trunc(std::fmax(d, 1.0));
}
