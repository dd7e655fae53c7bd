/*
 * Adds a line to the field's log through "%s", so percent signs in it stay plain text.
 */
#include "dungeon/battle/SceneLog.h"

#include "dungeon/field/BattleField.h"
#include "dungeon/hud/BattleLog.h"
#include "dungeon/stage/BtScene.h"

void AddSceneLog(const char* line)
{
    if (g_BtScene != nullptr && g_BtScene->battleField != nullptr)
        AddBattleLog(g_BtScene->battleField->log, "%s", line);
}
