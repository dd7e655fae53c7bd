// The departure of a unit that escaped or was blown away: it rises, lands
// on a random free cell and the log tells of it.
#pragma once

class CBtScene;

// Moves the scene's leaving unit (if it still lives) and clears the leave
// request; a scatter asked for afterwards hits the player.
void RemoveLeavingUnit(CBtScene& scene);
