// Which table describes a map object: the identifier alone decides, by the
// half-open ranges of the script constants.
#pragma once

#include <cstdint>

#include "script/ScriptConstants.h"

constexpr bool IsRaceId(int32_t id) { return id >= RACE_BEGIN && id < RACE_END; }
constexpr bool IsPlayerRaceId(int32_t id) { return id >= RACE_PLAYER_BEGIN && id < RACE_PLAYER_END; }
constexpr bool IsEnemyRaceId(int32_t id) { return id >= RACE_ENEMY_BEGIN && id < RACE_ENEMY_END; }
constexpr bool IsOrdinaryEnemyId(int32_t id) { return id >= RACE_ZAKO_BEGIN && id < RACE_ZAKO_END; }
constexpr bool IsBossId(int32_t id) { return id >= RACE_BOSS_BEGIN && id < RACE_BOSS_END; }
constexpr bool IsItemId(int32_t id) { return id >= ITEM_BEGIN && id < ITEM_END; }
constexpr bool IsTrapId(int32_t id) { return id >= TRAP_BEGIN && id < TRAP_END; }
