// The model a boss breathes fire from, asked of the dungeon, which lies
// above the effects: until it installs its answer there is none.
#pragma once

class D3DObject;

using FirstBossMeshQuery = D3DObject* (*)();

// The model object of the first boss on the floor drawn as a loaded mesh;
// null when there is none or nothing is installed.
D3DObject* FirstBossMesh();
// Null restores the answer "none".
void SetFirstBossMeshQuery(FirstBossMeshQuery query);
