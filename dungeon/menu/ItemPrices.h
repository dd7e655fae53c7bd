// What the town pays and charges: the sale price of a bag item, and how many
// pieces or refine steps the money, the room and the money cap allow.
#pragma once

#include <cstdint>

// The party's money never passes this (adding money holds it there).
constexpr int32_t kMoneyCap = 99999999;

// What `count` pieces of bag entry `index` sell for: half the kind's price,
// a fifth (with the cost of the last refine step) for a refinable kind.
// 0 for an entry outside the bag; held at the int32 limits.
int32_t SellPrice(int32_t index, int32_t count);
// The most pieces of bag entry `index` whose proceeds keep the money at or
// under the cap: at most the stack, 0 when not even one fits.
int32_t SellCountLimit(int32_t index);
// The most refine steps for bag entry `index` that the money pays for and
// the kind's refine maximum allows; 0 also when the search runs past 199 steps.
int32_t RefineCountLimit(int32_t index);
// The pieces of a kind one can buy with the money and the bag's room.
int32_t BuyCountLimit(int32_t room, int32_t price);
