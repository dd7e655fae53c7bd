/*
 * Both answers depend only on the unit: its definition id picks the colour, party membership or a
 * stored draw picks the suffix.
 */
#include "dungeon/unit/UnitNames.h"

#include "dungeon/unit/BattleUnit.h"
#include "engine/system/Random.h"
#include "gamedata/IdRanges.h"

const char* GetNameColor(const CBattleUnit* unit)
{
    const int32_t id = unit != nullptr ? unit->definitionId : 0;
    if (IsPlayerRaceId(id))
        return "[80ffff]";
    if (IsEnemyRaceId(id))
        return "[ff8000]";
    if (IsItemId(id))
        return "[ffff40]";
    if (IsTrapId(id))
        return "[40ff40]";
    return "[]";
}

const char* GetNameSuffix(CBattleUnit* unit)
{
    static const char* const kOthers[] = {"b0", "b1", "b2", "b3", "b4"};
    if (unit == nullptr)
        return "";
    if (unit->IsPlayerRace())
        return "a";
    // Anything outside 1 to 5 counts as not drawn; the result is stored, so a 3 gives "b2" on
    // later calls too.
    if (unit->nameSuffix < 1 || unit->nameSuffix > 5)
        unit->nameSuffix = static_cast<int32_t>(Random(5)) + 1;
    return kOthers[unit->nameSuffix - 1];
}
