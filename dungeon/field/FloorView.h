// A dungeon floor shown without a stage: the stage's floor generated from
// the random state as it stands, its scenery built, the player placed on it
// with the camera following and the floor populated, for the test view and
// the floor tools.
#pragma once

class CBattleField;

// Sets the run's stage and floor, generates that floor with the stage
// parameters of its enemy level under the map name, builds its scenery,
// places the player and populates the floor. Null (logged) when the floor
// cannot be made.
CBattleField* BuildPopulatedFloor(const char* map, int stage, int floor);

// Deletes the floor's units, then the field.
void ReleaseFloorView(CBattleField* field);
