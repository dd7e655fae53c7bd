/*
 * Combines a skill's addends and multipliers with the acting unit's first seven status values into
 * one amount.
 */
#include "gamedata/SkillAmount.h"

double SkillAmount(const BtParamBlock& skill, const BtParamBlock& unit)
{
    const double u6 = unit.values[6];
    double amount = 0;
    for (int k = 0; k < 7; ++k) {
        double product = unit.values[k] * skill.values[k + 7];
        if (k == 3)
            product *= u6;
        amount += product + skill.values[k];
    }
    return amount;
}
