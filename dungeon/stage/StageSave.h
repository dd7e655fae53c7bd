// The stage's blocks inside the party save block: the floor map and the
// scene's turn state. Readers parse into a pending state without touching
// the running game; the commit makes it the running stage.
#pragma once

#include <cstdint>

#include "core/SaveData.h"
#include "platform/win32/Types.h"

constexpr int32_t kSceneBlockVersion = 2;

bool HasFloorMap();
bool SaveFloorMap(SaveData* save);
// The position after the floor-map blob, or null when it is damaged.
const BYTE* LoadFloorMap(const BYTE* at, const BYTE* end);
bool HasBattleScene();
bool SaveBattleScene(SaveData* save);
// The position after the scene block, or null when it is cut short.
const BYTE* LoadBattleScene(const BYTE* at, const BYTE* end);

// Makes the parsed floor map and scene state the running stage: a scene for
// the stored stage (the party's stage and floor already committed) with the
// floor read back; a scene block without a floor map (a fixed field) gets a
// scene of its own. Then the units.
void CommitPendingStage();
void DiscardPendingStage();

// Deletes the scene, clears the enable and bad-status switches and resets
// the party and run state.
void ResetBattleState();
