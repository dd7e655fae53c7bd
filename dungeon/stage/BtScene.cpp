/*
 * Creates and tears down the stage's floor and answers the lookups other code makes on it. A new
 * scene has no field until CreateField runs; that call and the destructor share DropFloor, which
 * clears global lists as well as the scene's own field. The free functions at the end read
 * g_BtScene and the unit globals, and return null or false when there is nothing to give.
 */
#include "dungeon/stage/BtScene.h"

#include <algorithm>
#include <cstring>

#include "dungeon/field/BattleField.h"
#include "dungeon/hud/BattleHud.h"
#include "dungeon/menu/MenuWindows.h"
#include "dungeon/unit/BattleUnit.h"
#include "effects/Registry.h"
#include "engine/system/Log.h"

CBtScene* g_BtScene = nullptr;
bool g_BtSceneEnable = false;
bool g_BadStatusBegin = false;

namespace {

std::shared_ptr<CRITICAL_SECTION> NewCountLock()
{
    auto* section = new CRITICAL_SECTION;
    InitializeCriticalSection(section);
    // Runs when the last copy of the pointer goes, so the section is not deleted while a holder
    // remains.
    return {section, [](CRITICAL_SECTION* last) {
                DeleteCriticalSection(last);
                delete last;
            }};
}

// Everything on the floor goes: units first (they leave their cells), the
// field, the effects and the dungeon menus.
void DropFloor(CBattleField*& field)
{
    DeleteAllUnits();
    if (field != nullptr)
        field->Release();
    // The field is passed by reference so that this null reaches the scene's member and a second
    // call has nothing to release.
    field = nullptr;
    ClearAllEffects();
    CloseAllMenus();
}

} // namespace

CBtScene::CBtScene(int32_t stageNumber) : stage(stageNumber), countLock(NewCountLock()) {}

// The count lock goes with the last maze-counter job that shares it.
CBtScene::~CBtScene() { DropFloor(battleField); }

bool CBtScene::CreateField()
{
    DropFloor(battleField);
    battleField = new CBattleField;
    return true;
}

int32_t CBtScene::CountLiveEnemies() const
{
    return static_cast<int32_t>(std::count_if(g_UnitList.begin(), g_UnitList.end(), [](const CBtUnit* unit) {
        // The cast relies on the list holding CBattleUnit objects only; FindUnit makes the same
        // assumption.
        const auto* battle = static_cast<const CBattleUnit*>(unit);
        return !battle->dead && battle->IsEnemy();
    }));
}

// Waits overlap and do not add up: with 0.5 pending, 0.3 changes nothing and 0.8 raises it to 0.8.
void CBtScene::ExtendWait(double seconds) { waitTime = std::max(waitTime, seconds); }

void CBtScene::RefreshHud(bool both)
{
    if (battleField == nullptr || battleField->hud == nullptr || g_PlayerUnit == nullptr)
        return;
    BattleHud& hud = *battleField->hud;
    // The status is packed: its values are copied out before use.
    double values[14];
    std::memcpy(values, &g_PlayerUnit->status.param.values, sizeof values);
    // Entries 7 to 13 are the maximums and 0 to 6 the current values, in matching order.
    std::copy(values + 7, values + 14, hud.maxValues);
    std::copy(values, values + 7, hud.targets);
    if (both)
        std::copy(values, values + 7, hud.shown);
}

CBattleUnit* FindUnit(int32_t key)
{
    if (key == -1)
        return g_PlayerUnit;
    if (key == -2)
        return g_CameraTargetUnit;
    for (CBtUnit* unit : g_UnitList)
        if (auto* battle = static_cast<CBattleUnit*>(unit); battle->key == key)
            return battle;
    return nullptr;
}

CBattleField* GetBattleField() { return g_BtScene != nullptr ? g_BtScene->battleField : nullptr; }

bool IsBattleActive() { return g_BtScene != nullptr && g_BtSceneEnable; }

CBtScene* SceneFor(const char* function)
{
    if (g_BtScene == nullptr)
        LogPrintf("%s: no stage is loaded", function);
    return g_BtScene;
}
