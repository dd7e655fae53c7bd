// How log lines name a unit: the colour of its family and the suffix code
// the message formatter picks its wording by.
#pragma once

class CBattleUnit;

// "[80ffff]" party, "[ff8000]" enemies, "[ffff40]" items, "[40ff40]"
// traps, "[]" anything else (also no unit).
const char* GetNameColor(const CBattleUnit* unit);
// "a" for party races, else one of "b0".."b4", drawn once per unit.
const char* GetNameSuffix(CBattleUnit* unit);
