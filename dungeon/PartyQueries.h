// Small questions the battle asks of the party: what is equipped, the money,
// the bag and the shortcut table, and two predicates on races and items.
#pragma once

#include <cstdint>

struct ITEMINFO;

// The player's character wears that item (the one equipped of its type).
bool IsEquipped(int32_t itemId);
// One of the three characters (races 10, 20, 30) wears it.
bool IsEquippedByAny(int32_t itemId);
// The active character wears the armour that forbids attacks, items,
// skills and changing places.
bool PlayerWearsMio();

// The costume the player wears: an armour (3120, 3130, 3140) first, else a
// weapon (1270, 1280), else 0.
int32_t GetCostumeItem();
bool IsCostumeItem(int32_t itemId);
bool HasShinkenSet();
bool HasHeroSet();
bool HasMitama();
bool HasMusou();

// Money stays within 0 .. 99,999,999.
void AddMoney(int32_t amount);
int32_t CountToolItems();
// The shortcut slot 0-9 holding the item, -1 when none.
int32_t FindShortcut(int32_t itemId);

bool IsEaterRace(int32_t race);
bool IsConsumable(const ITEMINFO* info);
