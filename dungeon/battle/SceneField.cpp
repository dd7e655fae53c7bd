/*
 * Checks the scene, its field and the loaded field maps in turn before handing out the field.
 */
#include "dungeon/battle/SceneField.h"

#include "dungeon/stage/BtScene.h"
#include "render/FieldMap.h"

CBattleField* ShownSceneField()
{
    if (g_BtScene == nullptr || g_BtScene->battleField == nullptr || FieldMaps().empty())
        return nullptr;
    return g_BtScene->battleField;
}
