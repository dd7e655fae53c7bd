// How the battle's outcomes write the floor's message log: a line formatted
// like printf, its markup resolved by the battle message formatter, and the
// name a line gives a unit.
#pragma once

class CBtScene;
class CBattleUnit;
struct BtItem;

// Formats the line, resolves its markup and adds it to the scene's log;
// nothing without a scene, field or log.
void LogBattleLine(CBtScene* scene, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The common shapes of a line, each ending in the laughter tail of the
// range: only the tail; a unit's colour, name, closing code and suffix; an
// item's colour, display name and closing code.
void LogTailLine(CBtScene* scene, const char* format, int tailLow, int tailHigh);
void LogUnitLine(CBtScene* scene, const char* format, CBattleUnit* unit, int tailLow, int tailHigh);
void LogItemLine(CBtScene* scene, const char* format, const BtItem& item, int tailLow, int tailHigh);

// A unit's name in a line: the item's display name for an item unit, else
// the map object's display name ("" without one). The text lasts until the
// next call.
const char* UnitLogName(const CBattleUnit* unit);
