// What every action costs and gives the player: hunger, counted by the
// party's turn step, and the regeneration of HP.
#pragma once

#include <cstdint>

class CBtScene;

struct UpkeepChange {
    double fullness = 0.0;
    double hp = 0.0;
};

// One action of the player with the given fullness and maximum HP. Eating
// restarts the hunger counter `*counter`; otherwise it counts the action,
// and the tenth costs a point of fullness. A fed player regenerates (unless
// `regenerates` is off), a starving one loses 5 % of the maximum HP.
UpkeepChange NextPlayerUpkeep(double fullness, double maxHp, bool ate, bool regenerates, int32_t* counter);

// Queues the upkeep of one action of the player, on the party's counter:
// one outcome after 0.2 s that does not hold the turn loop. Nothing while
// the player is poisoned.
void QueuePlayerUpkeep(CBtScene* scene, bool ate);
