// A dungeon floor shown without a stage: the stage's floor generated from
// the random state as it stands, its scenery built and the player placed on
// it with the camera following, for the test view and the floor tools.
#pragma once

class CBattleField;

// Sets the run's stage and floor, generates that floor with the stage
// parameters of its enemy level under the map name, builds its scenery and
// places the player. Null (logged) when the floor cannot be made.
CBattleField* BuildPopulatedFloor(const char* map, int stage, int floor);

// Deletes the floor's units, then the field.
void ReleaseFloorView(CBattleField* field);
