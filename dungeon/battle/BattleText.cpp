/*
 * Builds the battle's log lines along one path: the helpers for a tail, a unit or an item line up
 * their strings in a fixed order and hand them to LogBattleLine, which formats the line, resolves
 * its markup and appends it to the field's log. A caller's format must therefore take the same
 * strings in the same order as its helper passes them. UnitLogName keeps a unit's record name in
 * one shared buffer, so two such names cannot stand in the same line.
 */
#include "dungeon/battle/BattleText.h"

#include <cstdarg>

#include "dungeon/field/BattleField.h"
#include "dungeon/hud/BattleLog.h"
#include "dungeon/message/BattleMessage.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/unit/BattleUnit.h"
#include "dungeon/unit/UnitNames.h"
#include "dungeon/unit/UnitRecords.h"
#include "platform/win32/StringFormat.h"

void LogBattleLine(CBtScene* scene, const char* format, ...)
{
    if (scene == nullptr || scene->battleField == nullptr || scene->battleField->log == nullptr)
        return;
    // The arguments are formatted first and the markup resolved on the whole
    // line, so a name or number never reads as a format.
    char line[1024];
    va_list args;
    va_start(args, format);
    wvsprintfA(line, format, args);
    va_end(args);
    AddBattleLog(scene->battleField->log, "%s", FormatBattleMessage("%s", line));
}

const char* UnitLogName(const CBattleUnit* unit)
{
    if (unit == nullptr)
        return "";
    if (unit->IsItem())
        return unit->item.GetItemDisplayName(false, false, false);
    // One byte more than the record's field leaves room for the terminator when a name fills the
    // whole field.
    static char name[sizeof(UNITINFO::name) + 1];
    name[0] = '\0';
    if (unit->definition != nullptr)
        CopyRecordText(name, unit->definition->name);
    return name;
}

void LogTailLine(CBtScene* scene, const char* format, int tailLow, int tailHigh)
{
    LogBattleLine(scene, format, BattleMessageTail(tailLow, tailHigh));
}

void LogUnitLine(CBtScene* scene, const char* format, CBattleUnit* unit, int tailLow, int tailHigh)
{
    LogBattleLine(scene, format, GetNameColor(unit), UnitLogName(unit), "[]", GetNameSuffix(unit),
                  BattleMessageTail(tailLow, tailHigh));
}

void LogItemLine(CBtScene* scene, const char* format, const BtItem& item, int tailLow, int tailHigh)
{
    LogBattleLine(scene, format, "[ffff40]", item.GetItemDisplayName(false, false, false), "[]",
                  BattleMessageTail(tailLow, tailHigh));
}
