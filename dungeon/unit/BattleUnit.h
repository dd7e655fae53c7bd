// The units of a dungeon floor: the player, enemies, items and traps. A unit
// couples its game record (status, item, trap state, cell, the action it
// decided) with what is drawn for it (a directional sprite, a mesh or a trap
// marker). Every unit is in g_UnitList, in creation order, which is also the
// order of update, drawing and saving.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dungeon/floor/RogueMap.h"
#include "dungeon/unit/BattleState.h"
#include "dungeon/unit/BtAction.h"
#include "gamedata/BtItem.h"
#include "gamedata/BtStatus.h"
#include "gamedata/DataRecords.h"
#include "gamedata/IdRanges.h"
#include "gamedata/SkillRecords.h"
#include "platform/d3dx9/D3DX9Math.h"
#include "render/Easing.h"

class CBtUnit;
class CBattleUnit;
class CEffect;
class CFieldMap;
class ISprite;

// Called every frame while a clip plays (with the frame time), and when a
// clip ends.
using UnitFrameCallback = void (*)(CBtUnit& unit, double dt);
using UnitEndCallback = void (*)(CBtUnit& unit);

// Kinds of the timed changes of the motion track.
enum MotionKind : int32_t {
    kMotionWait = 0,
    kMotionPosition = 1,
    kMotionOffset = 2,
    kMotionScale = 3,
    kMotionYaw = 4,
    kMotionColor = 5,
    kMotionClip = 6,
    kMotionAll = 7, // CancelMotion and GetMotionTime: every kind
};

// One timed change. Entries of one kind run one after another, different
// kinds side by side; a negative duration stays open (a clip that plays
// through, a move timed by distance and speed).
struct MotionEntry {
    int32_t kind = kMotionWait;
    double duration = 0.0;
    double elapsed = 0.0;
    EaseFunc ease = LinearEase;
    double value = 0.0;         // kind 0: 0 makes every kind wait for the slowest
    D3DXVECTOR3 from{0, 0, 0};  // kinds 1-3
    D3DXVECTOR3 to{0, 0, 0};
    float heading = 0.0f;       // kind 1: the way the whole move faces
    float fromYaw = 0.0f;       // kind 4
    float toYaw = 0.0f;
    D3DCOLOR fromColor = 0;     // kind 5
    D3DCOLOR toColor = 0;
    std::string clip;           // kind 6
    bool loop = false;
    double clipStart = 0.0;
    UnitFrameCallback frameCallback = nullptr;
    UnitEndCallback endCallback = nullptr;
    bool started = false;
};

// A label asked for with a delay; only the first entry's delay runs.
struct DelayedLabel {
    std::string label;
    bool idle = false; // no label: the idle one
    double delay = 0.0;
    double hold = 0.0;
    int32_t direction = -1;
};

#pragma pack(push, 1)
// What a trap or other object keeps beside its item: saved as it is.
struct UnitStateBlock {
    int32_t id = 0;
    int32_t flags = 0; // bit 0: a trap was revealed
    int32_t param = 0;
    double value = 0.0;
};
#pragma pack(pop)
static_assert(sizeof(UnitStateBlock) == 20);

constexpr int32_t kStateRevealed = 0x1;
constexpr int32_t kStateDormant = 0x2;

// Item flag of an item unit: the player has seen it lying on the floor.
constexpr uint32_t kItemSeen = 0x4000;

// The change a resolved outcome makes to a unit's status: fullness, HP and
// spirit are added; a counter entry 0 keeps the counter, a negative one is
// added, a positive one replaces it.
struct StatusChange {
    double fullness = 0.0;
    double hp = 0.0;
    double spirit = 0.0;
    int32_t counters[kStatusCounterCount] = {};
};

constexpr int kUnitTimerCount = 22;  // one cooldown for each race sound, 0-21
constexpr float kCellSize = 5.0f;    // world units per cell
constexpr float kCellLift = 0.1f;    // a unit's height above the floor
// The sprite group of unit figures: the units advance and draw them.
constexpr int kUnitSpriteGroup = 7;

// The world position of a cell.
inline D3DXVECTOR3 CellPosition(int32_t x, int32_t y)
{
    return {kCellSize * static_cast<float>(x), kCellLift, -kCellSize * static_cast<float>(y)};
}

class CBtUnit {
public:
    explicit CBtUnit(int32_t id);
    virtual ~CBtUnit();
    CBtUnit(const CBtUnit&) = delete;
    CBtUnit& operator=(const CBtUnit&) = delete;

    // Visibility fade, directional clip choice, model transform.
    virtual void Update(double dt);

    // Timed changes: duration 0 without a curve, or while the track is
    // empty, sets the value at once (pending entries of the kind removed).
    void MoveTo(const D3DXVECTOR3& position, double duration, EaseFunc ease = nullptr);
    void OffsetTo(const D3DXVECTOR3& offset, double duration, EaseFunc ease = nullptr);
    void ScaleTo(const D3DXVECTOR3& scale, double duration, EaseFunc ease = nullptr);
    void TurnTo(float yaw, double duration, EaseFunc ease = nullptr);
    void FadeTo(D3DCOLOR color, double duration, EaseFunc ease = nullptr);
    void PlayClip(const char* clip, bool loop, double startTime, double blendTime);
    // The same with the callbacks that run while the clip plays and when it ends.
    void PlayClip(const char* clip, bool loop, double startTime, double blendTime, UnitFrameCallback frame,
                  UnitEndCallback end);
    // Holds every later entry until every earlier one is done, then waits.
    void WaitMotion(double seconds);
    void CancelMotion(int32_t kind);
    // Remaining seconds of the pending entries of a kind; with stopAtOpen an
    // open entry gives the largest double.
    double GetMotionTime(int32_t kind, bool stopAtOpen) const;
    // Runs the motion track by dt; true while something moved.
    bool UpdateMotion(double dt);
    // The clip clock: a clip starts with its callbacks; every frame the clock
    // runs the frame callback and, when a clip that does not loop has played
    // through, the end callback.
    void StartClip(const char* clip, bool loop, double startTime, UnitFrameCallback frame, UnitEndCallback end);
    void AdvanceClip(double dt);
    bool ClipStopped() const;

    // Shows or hides the unit: by the fade, or at once.
    void SetVisible(bool visible, bool atOnce);
    // 0..1: how far the fade has come.
    float VisibilityRatio() const;

    // Drawing: the projection of the drawn position, the label text, the
    // ground shadow and the bad-status icon.
    void Project();
    void DrawText(const char* text) const;
    void DrawShadow() const;
    void DrawStatusIcon() const;

    int32_t Id() const { return definitionId; }

    int32_t definitionId;
    const UNITINFO* definition = nullptr;

    // What is drawn: one of them, by the definition's model kind.
    ISprite* sprite = nullptr;
    CFieldMap* mesh = nullptr;
    CEffect* marker = nullptr;

    float screenX = 0.0f;
    float screenY = 0.0f;
    float screenDepth = -1.0f; // below 0: behind the camera

    int32_t iconIndex = -1; // bad-status icon shown, 1-10
    double iconTimer = 0.0;

    std::string clipLabel;   // the label asked for
    std::string playingClip; // the clip playing
    bool clipLoop = false;
    double clipStart = 0.0;
    double clipLength = 0.0;
    bool clipAsked = false;  // a new clip waits to be set on the model
    double clipTime = 0.0;       // seconds into the clip
    bool clipStopped = false;    // a clip that does not loop has played through
    uint64_t clipGeneration = 0; // counts the clips started
    std::string modelClip;       // the name set on the model, its digit chosen
    UnitFrameCallback frameCallback = nullptr;
    UnitEndCallback endCallback = nullptr;

    bool visible = true;
    double fadeTime = 0.0;
    double fadeDuration = 0.0;

    D3DXVECTOR3 position{0, 0, 0};
    D3DXVECTOR3 offset{0, 0, 0};
    D3DXVECTOR3 scale{1, 1, 1};
    float yaw = 0.0f;          // radians
    D3DCOLOR color = 0xFFFFFFFF;
    D3DXVECTOR3 drawnPosition{0, 0, 0};
    D3DXVECTOR3 drawnScale{1, 1, 1};
    float displayedYaw = -1.0f; // the sprite's snapped yaw of the last frame
    bool mirrored = false;
    bool changed = false;

    std::vector<MotionEntry> motion;
};

class CBattleUnit : public CBtUnit {
public:
    explicit CBattleUnit(int32_t id);
    ~CBattleUnit() override;

    // Animation, delayed labels and the idle rule, then CBtUnit::Update and
    // the status icon and timers.
    void Update(double dt) override;

    // Loads what is drawn for the unit by its definition's model kind;
    // player characters wear the mesh of their costume.
    bool LoadModel();

    // Placement. The occupant slot in g_CurrentMap moves with the unit while
    // it is placed and on the grid.
    void SetCell(int32_t x, int32_t y);
    void StepBy(int32_t dx, int32_t dy, double speed);
    void StepDir(int32_t direction, double speed);
    bool PlaceRandom(bool discardCounts, bool queue, int32_t minDistance);

    // Geometry on g_CurrentMap.
    int32_t GetDir() const;
    void SetDir(int32_t direction);
    bool CanStep(int32_t dx, int32_t dy, bool slide, int32_t* outDir, bool skipCornerRule) const;
    bool CanStepDir(int32_t direction, bool slide, int32_t* outDir, bool skipCornerRule) const;
    bool IsLineClear(int32_t dx, int32_t dy, bool ignoreCorners) const;
    bool IsLineClearDir(int32_t direction, bool ignoreCorners) const;
    bool IsOnPassage() const;   // own cell of kind 2
    bool IsOnRoomCell() const;  // own cell of kind 3
    int32_t GetRoom() const;    // own cell's room number, 0 without one

    // Status.
    void ApplyStatusChange(const StatusChange& change);
    void SetLevel(int32_t level, bool keep);
    bool InitItem(uint32_t flags, int32_t refine, int32_t count);
    void InitTrap(int32_t flags, int32_t level);
    int32_t Counter(int counter) const { return GetStatusCounter(status, counter); }
    void SetCounter(int counter, int32_t value) { SetStatusCounter(status, counter, value); }

    // Animation.
    void SetActionAnime(const char* label, double delay, double hold, int32_t direction);
    double GetQueuedDelay() const;
    void PlaySound(int32_t index, double delay, char variant);
    // Enemy choice: runs ThinkUnit and keeps the result as the stored action,
    // which it returns.
    const BtAction& DecideAction();

    // The text above the unit.
    void DrawLabel() const;

    bool IsCreature() const { return IsRaceId(definitionId); }
    bool IsPlayerRace() const { return IsPlayerRaceId(definitionId); }
    bool IsEnemy() const { return IsEnemyRaceId(definitionId); }
    bool IsItem() const { return IsItemId(definitionId); }
    bool IsTrap() const { return IsTrapId(definitionId); }
    // A trap that neither springs nor shows yet (an exit before its boss falls).
    bool IsDormant() const { return IsTrap() && (state.flags & kStateDormant) != 0; }

    // The kind record: one of them by the id's range (null without one).
    const RACEINFO* raceInfo = nullptr;
    const ITEMINFO* itemInfo = nullptr;
    const TRAPINFO* trapInfo = nullptr;

    BtStatus status{};
    BtItem item{};
    UnitStateBlock state{};
    int32_t key;
    int32_t cellX = 0;
    int32_t cellY = 0;
    // Never reused in a run: finds the live unit (FindUnitBySerial).
    uint64_t serial;

    bool placed = true;
    bool dead = false;
    bool offGrid = false;   // holds no cell
    bool hitBusy = false;
    bool attackFlag = false;
    bool acted = false;
    bool inFlight = false;  // thrown or dropping
    bool removing = false;  // leaving the floor
    bool lurking = false;   // hidden by the scene while it creeps up on the player
    BtAction storedAction{};

    double callbackTime = 0.0;
    double callbackLimit = 0.0;
    bool hold = false;
    bool clipEnds = false;
    bool busy = false;
    bool moving = false;
    int32_t nameSuffix = 0; // 1-5 once chosen

    std::vector<DelayedLabel> delayedLabels;
    double timers[kUnitTimerCount] = {};
};

// All units in creation order; the unit the player controls; the unit the
// camera follows; the unit a click chose and the unit under the cursor.
extern std::vector<CBtUnit*> g_UnitList;
extern CBattleUnit* g_PlayerUnit;
extern CBattleUnit* g_CameraTargetUnit;
extern CBattleUnit* g_ClickTargetUnit;
extern CBattleUnit* g_HoveredUnit;
// Units placed per room by random placement, indexed by room number - 1.
extern std::vector<int32_t> g_RoomUnitCounts;

// A new unit with its model loaded; null when the model cannot be loaded.
// While model loading is suspended (a save or a puzzle stage being set up)
// such a unit is kept without a model instead, so no stored unit is lost.
CBattleUnit* CreateBattleUnit(int32_t id);
void SetModelLoading(bool enabled);
bool IsModelLoading();
// The live unit of a serial, or null.
CBattleUnit* FindUnitBySerial(uint64_t serial);
// Units deleted so far: a unit pointer held across a call is still good
// while the count has not changed, with no search by serial.
uint64_t UnitDeletionCount();
// Deletes every unit, first to last.
void DeleteAllUnits();

void ResetRoomUnitCounts();

// Geometry.
int32_t DirFromDelta(int32_t dx, int32_t dy); // signs -1, 0, 1; -1 for (0, 0)
int32_t GetUnitDistance(const CBattleUnit& a, const CBattleUnit& b);
// No unit on the cell and no wall.
bool IsCellFree(int32_t x, int32_t y);
// A unit on the cell and no wall.
bool IsCellOccupied(int32_t x, int32_t y);

// A random cell of a kind (in a room, or anywhere with -1) that is free
// for the unit (any unit or object when null), at least minDistance from
// `from`. Answers its room number, 0 when none was found, -1 without a map
// (out is then a random offset).
int32_t FindRandomCell(RoguePoint* out, RogueMap* map, int32_t cellKind, int32_t room, const CBattleUnit* unit,
                       bool avoidPlayerRoom, int32_t minDistance, RoguePoint from);

// The facing of a yaw (radians): 0-7 clockwise from north.
int32_t DirFromYaw(float yaw);
