// Lines of the stage's message log.
#pragma once

// Adds a finished line (see FormatBattleMessage) to the log of the scene's
// field; nothing without a scene, field or log.
void AddSceneLog(const char* line);
