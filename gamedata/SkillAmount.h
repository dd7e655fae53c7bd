// The amount of an action of target kind 1-3: from the skill's parameter
// block p and the acting unit's status values u0-u6, the sum over k of
// uk * p(k+7) + pk, with the spirit term (k = 3) further multiplied by u6.
#pragma once

#include "gamedata/DataRecords.h"

double SkillAmount(const BtParamBlock& skill, const BtParamBlock& unit);
