// One pending consequence of an action: what a resolved attack, item or
// trap does to one unit, applied when its delay has run out. Units are held
// by serial, so a record whose unit is gone is simply dropped.
#pragma once

#include <cstdint>

#include "dungeon/unit/BattleUnit.h"

constexpr int kOutcomeCounterCount = 10; // status codes 1..10

struct BtOutcome {
    uint64_t targetSerial = 0; // 0: none
    double delay = 0.0;        // seconds after the previous record fired
    double expChange = 0.0;
    double fullnessChange = 0.0;
    double hpChange = 0.0;     // negative: damage
    double spiritChange = 0.0;
    int32_t cureAll = 0;
    int32_t counters[kOutcomeCounterCount] = {};
    uint64_t attackerSerial = 0; // a party member or an enemy; 0: none
    double rustChange = 0.0;
    bool warp = false;
    bool identifyCard = false;
    bool uncurseCard = false;
    bool refineCard = false;
    bool mapCard = false;
    bool curseTrap = false;
    bool steal = false;
    bool summon = false;
    bool knockWeapon = false;
    bool critical = false;
    bool trapField = false;
    bool takeOffArmor = false;
    bool holyDrink = false;
    bool curseDrink = false;
    bool oneHitKill = false;
    bool ready = false; // the turn loop may go on while this is pending
    bool revealTraps = false;
    bool hpToOne = false;
    bool erasureCard = false;
    bool forgetItems = false;
    bool scatterItems = false;
    bool escaped = false;
    int32_t cardIndex = 0;
    bool noMessage = false;
    bool noPopup = false;

    // The live units, or null when they are gone (or none was set).
    CBattleUnit* Target() const { return FindUnitBySerial(targetSerial); }
    CBattleUnit* Attacker() const { return FindUnitBySerial(attackerSerial); }
    void SetTarget(const CBattleUnit* unit) { targetSerial = unit != nullptr ? unit->serial : 0; }
    void SetAttacker(const CBattleUnit* unit) { attackerSerial = unit != nullptr ? unit->serial : 0; }
};
