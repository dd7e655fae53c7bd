// The floor field of the stage when the stage may update and draw.
#pragma once

class CBattleField;

// The scene's field, or null without a scene, without a field, or while no
// field map is loaded.
CBattleField* ShownSceneField();
