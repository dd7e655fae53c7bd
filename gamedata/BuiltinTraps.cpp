// The built-in trap table. The heal traps of fullness and HP (8000, 8010)
// have actions but no record here.
#include <iterator>

#include "gamedata/BuiltinTables.h"
#include "script/ScriptConstants.h"

namespace {

// Rows are filled by position, so their values must keep TRAPINFO's field order. The last value
// repeats the first down to TRAP_CURSE and is 0 from TRAP_SCATTER on. FindTrapInfo returns the
// first match, so a second row with the same id would be unreachable through it.
const TRAPINFO kTraps[] = {
    {TRAP_HEAL_SP, 1, 1, TRAP_HEAL_SP},
    {TRAP_DAMAGE_STO, 0, -1, TRAP_DAMAGE_STO},
    {TRAP_DAMAGE_STO2, 0, -1, TRAP_DAMAGE_STO2},
    {TRAP_DAMAGE_HP, 0, -1, TRAP_DAMAGE_HP},
    {TRAP_POISON, 0, -1, TRAP_POISON},
    {TRAP_SLEEP, 0, -1, TRAP_SLEEP},
    {TRAP_CONFUSE, 0, 1, TRAP_CONFUSE},
    {TRAP_PARALYSE, 0, -1, TRAP_PARALYSE},
    {TRAP_SILENCE, 0, -1, TRAP_SILENCE},
    {TRAP_SPEED_DOWN, 0, -1, TRAP_SPEED_DOWN},
    {TRAP_ACID, 0, -1, TRAP_ACID},
    {TRAP_CURSE, 0, -1, TRAP_CURSE},
    {TRAP_SCATTER, 0, -1, 0},
    {TRAP_QUESTION, 0, -1, 0},
    {TRAP_CALL, 0, 1, 0},
    {TRAP_MAP_INIT, 0, -1, 0},
    {TRAP_RANDOM_WARP, 0, -1, 0},
    {TRAP_PITFALL, 0, -1, 0},
    {TRAP_DTRAP, 0, -1, 0},
    {TRAP_DEATH, 0, -1, 0},
    {TRAP_EXIT, 1, -1, 0},
    {TRAP_EXIT2, 1, -1, 0},
    {TRAP_RESCUE, 1, -1, 0},
};

} // namespace

// Copies the rows, so changes to the returned vector do not reach kTraps.
std::vector<TRAPINFO> BuildTrapTable() { return std::vector<TRAPINFO>(std::begin(kTraps), std::end(kTraps)); }
