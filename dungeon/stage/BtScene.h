// The live dungeon stage: the floor scene it owns and the state of the turn
// loop that plays on it. One at a time, reached through g_BtScene; scripts
// load, begin and release it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dungeon/stage/BtOutcome.h"
#include "platform/win32/Sync.h"

class CBattleField;
class CBattleUnit;

// Bits of CBtScene::flags.
constexpr int32_t kSceneFloorRevealed = 0x1; // sight range 1000
constexpr int32_t kSceneTrapsRevealed = 0x2; // every trap that is not dormant

// The stage number of the field test view's scene.
constexpr int32_t kTestViewStage = 2147483647;

class CBtScene {
public:
    explicit CBtScene(int32_t stage);
    // Deletes every unit, the field, every effect and every dungeon menu.
    ~CBtScene();
    CBtScene(const CBtScene&) = delete;
    CBtScene& operator=(const CBtScene&) = delete;

    // Units, field, effects and menus go; a new empty field is made. False
    // when it cannot be made.
    bool CreateField();
    // Builds (unless restored), dresses and peoples the floor; "Result" 0
    // fresh, 1 restored. False without a field, and (logged) when no floor
    // was built or the floor has no player unit.
    bool SetupFloor(const char* mapName, int32_t floor, int32_t stageType, int32_t sizeA, int32_t sizeB);
    // Enemies (race 100-999) that are not dead.
    int32_t CountLiveEnemies() const;

    // Drawing and sight.
    int Draw();
    void RefreshVisibility();
    void SetObjectsVisible(bool shown, bool all);
    void SetMapRevealed(bool on, bool all);
    bool IsInSight(const CBattleUnit* unit) const;
    // The directions in which a visible enemy stands within the player's reach.
    void BuildReachList();

    // Objectives and growth.
    int CheckObjective(CBattleUnit* fallen);
    bool DropRaceItem(int32_t itemId, int32_t x, int32_t y, bool log, int32_t firstRing, int32_t lastRing,
                      bool random);
    void GainExp(double amount);

    // waitTime = max(waitTime, seconds).
    void ExtendWait(double seconds);
    // The player's maximum and current values into the status panel; the
    // second block too when both is set.
    void RefreshHud(bool both);

    // The units in flight and leaving, while they live; null otherwise.
    CBattleUnit* FlyingObject() const { return FindUnitBySerial(flyingObjectSerial); }
    CBattleUnit* LeavingUnit() const { return FindUnitBySerial(leavingUnitSerial); }
    void SetFlyingObject(const CBattleUnit* unit) { flyingObjectSerial = unit != nullptr ? unit->serial : 0; }
    void SetLeavingUnit(const CBattleUnit* unit) { leavingUnitSerial = unit != nullptr ? unit->serial : 0; }

    int32_t stage;
    CBattleField* battleField = nullptr; // owned
    uint64_t flyingObjectSerial = 0;     // 0: none
    uint64_t leavingUnitSerial = 0;      // 0: none
    int32_t turnCount = 0;
    int32_t state = 1; // phase of the turn loop, 1-4
    int32_t flags = 0;
    std::vector<int32_t> reachDirs;
    int32_t reachDirIndex = -1;
    std::vector<BtOutcome> outcomes;
    double waitTime = 0.0;
    bool mouseHeld = false;
    bool fastArmed = true;
    bool fastHeld = false;
    bool playerActed = false;
    bool subMenuPending = false;
    bool menuJustClosed = false;
    bool shortcutPending = false;
    bool endRequested = false;
    bool winRequested = false;
    bool exitRequested = false;
    bool saveRequested = false;
    bool inputBlocked = false;
    bool leavePending = false;
    bool scatterAfterLeave = false;
    bool leaveEscaped = false;
    bool autoSavePending = true;
    // Held by the maze-counter jobs of this stage while they post. Each job
    // shares it: a stage released while a job still posts leaves the lock
    // to the job, which frees it when it ends.
    std::shared_ptr<CRITICAL_SECTION> countLock;
};

extern CBtScene* g_BtScene;
extern bool g_BtSceneEnable;
// BTL_BeginStage scatters the player's belongings.
extern bool g_BadStatusBegin;

// -1 the player unit, -2 the camera target, else the first unit of that
// key; null when none.
CBattleUnit* FindUnit(int32_t key);
// The scenery tier of a floor: the stage itself, or 1-5 on maze floors.
int32_t GetMapTier(int32_t stage, int32_t floor);
// The map name of the tier's stage record; empty without one.
std::string GetMapName(int32_t stage, int32_t floor);
CBattleField* GetBattleField();
// A scene exists and is enabled.
bool IsBattleActive();
// The scene for a script function that needs one; null, with a log line
// naming the function, when no stage is loaded.
CBtScene* SceneFor(const char* function);
