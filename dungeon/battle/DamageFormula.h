// The numbers of an action: the value its skill makes of the seven values
// of the one who acts, and the damage that value does to a target.
#pragma once

#include <cstdint>

struct SKILLINFO;

// Experience, fullness, HP, attack, defence and power each as value x
// multiplier + addend, plus spirit x its multiplier x power + its addend.
double SkillBaseValue(const SKILLINFO& skill, const double values[7]);

// What bends the damage of one hit, in the order it is applied.
struct DamageFactors {
    double attack = 0.0;      // U: the base value (a thrown weapon's refine added)
    double defence = 0.0;     // the target's current defence
    bool ignoreDefence = false;
    bool critical = false;    // doubled, never below U
    bool attackUp = false;    // a physical hit while attack up runs: doubled
    bool defenceUp = false;   // the target's defence up: halved
    bool weakArm = false;     // a physical hit of the second character: halved
    int32_t guardPercent = 0; // the ornaments against the attacker's race, 0-100
    int32_t halvings = 0;     // the ice ornament and the sailor suit against the cold breath
    double scale = 1.0;       // a card against a boss, a warrior target
};

// The HP the hit takes: truncated and at least 1, also when a value is not
// a number.
double DamageAmount(const DamageFactors& factors);
