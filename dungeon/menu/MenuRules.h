// What the field menus ask before they offer a row: what the active
// character wears, whether skills are sealed, and what an item allows.
#pragma once

#include <cstdint>

struct BtItem;

// Item flags as the menus read them.
constexpr uint32_t kMenuItemUsable = 0x1;
constexpr uint32_t kMenuItemThrowable = 0x2;
constexpr uint32_t kMenuItemPlaceable = 0x4; // may be put down or exchanged
constexpr uint32_t kMenuItemEquipable = 0x8 | 0x10 | 0x10000000;

// The player unit is silenced; false without a player unit (in town).
bool IsSkillSealed();
// The flag that lets a player character wear an item; 0 for other races.
uint32_t EquipRightOf(int32_t race);
// Some character wears the item.
bool IsWorn(const BtItem& item);
// The two costume swords and the sailor armour exclude each other: true
// when the active character wears the other half of the pair.
bool PairingForbids(int32_t itemId);
// The cards that act on another bag entry: appraisal, uncursing, refining.
bool IsTargetCard(int32_t itemId);
// An action whose area has shape 2, 4 or 6 leaves the user's own cell out
// (and an item with such an action is thrown rather than used).
bool SkillSparesOwnCell(int32_t skillId);
