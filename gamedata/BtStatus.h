// The status block of a fighting unit: race, level and fourteen values,
// the battle state of the dungeon play, and the equipment flags. Stored byte
// for byte in save data, so the layout is fixed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gamedata/DataRecords.h"

// Indices into BtParamBlock::values of a status.
enum StatusValue : int {
    kStatExp = 0,
    kStatFullness = 1,
    kStatHp = 2,
    kStatSpirit = 3,
    kStatAttack = 4,
    kStatDefence = 5,
    kStatThird = 6,
    kStatNextExp = 7, // exp reward of a race other than the players'
    kStatMaxFullness = 8,
    kStatMaxHp = 9,
    kStatMaxSpirit = 10,
    kStatBaseAttack = 11,
    kStatBaseDefence = 12,
    kStatBaseThird = 13,
};

constexpr std::size_t kBattleStateSize = 129;

#pragma pack(push, 1)

struct BtStatus {
    int32_t race;
    int32_t level;
    BtParamBlock param;
    uint8_t battleState[kBattleStateSize];
    uint8_t battleStateTail[3];
    uint32_t equipFlags; // OR of the flags of every item the character wears
    uint8_t trailing[4];

    // Fills the block from the race's record at the level (a negative level
    // is derived from the exp for the player races); returns the level, 0
    // without a record (nothing changes then).
    int32_t CalcUnitStatus(int32_t newLevel, bool keep, bool clearLast);
    void ClampStatus();
    // Refills fullness, HP and spirit and clears the battle state.
    void ResetCondition();

    int32_t GetSkillCount() const;
    int32_t GetSkillId(int32_t slot) const;
    bool CanUseSkill(int32_t slot) const;
};

#pragma pack(pop)

static_assert(sizeof(BtStatus) == 264);
static_assert(offsetof(BtStatus, level) == 4);
static_assert(offsetof(BtStatus, param) == 8);
static_assert(offsetof(BtStatus, battleState) == 124);
static_assert(offsetof(BtStatus, battleStateTail) == 253);
static_assert(offsetof(BtStatus, equipFlags) == 256);
static_assert(offsetof(BtStatus, trailing) == 260);

constexpr bool IsPlayerCharacter(int32_t race) { return race == 10 || race == 20 || race == 30; }
