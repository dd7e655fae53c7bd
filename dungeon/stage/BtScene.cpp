#include "dungeon/stage/BtScene.h"

#include "dungeon/field/BattleField.h"
#include "dungeon/menu/MenuWindows.h"
#include "dungeon/unit/BattleUnit.h"
#include "effects/Registry.h"

CBtScene* g_BtScene = nullptr;
bool g_BtSceneEnable = false;
bool g_BadStatusBegin = false;

CBtScene::CBtScene(int32_t stageNumber) : stage(stageNumber) { InitializeCriticalSection(&countLock); }

CBtScene::~CBtScene()
{
    DeleteAllUnits();
    if (battleField != nullptr)
        battleField->Release();
    battleField = nullptr;
    ClearAllEffects();
    CloseAllMenus();
    DeleteCriticalSection(&countLock);
}
