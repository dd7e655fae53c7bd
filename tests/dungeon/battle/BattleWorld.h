// A stage on a small floor for the battle tests: the unit world with a scene
// whose field keeps a log, a loaded field map (the scene runs only while one
// is), input that tests press keys on, a shell that reads the typed words, a
// recording script service, the effect registry the delayed effects go to,
// and the party and stage state the battle reads; every global put back at
// the end. The floor is the test's: SetFloor, kWalledRoom, or
// SetUpPlayerRoom for the action sequencer's room with its player.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameMode.h"
#include "core/Settings.h"
#include "dungeon/battle/AttackResolution.h"
#include "dungeon/field/BattleField.h"
#include "dungeon/hud/BattleLog.h"
#include "dungeon/stage/BtScene.h"
#include "effects/DelayEffect.h"
#include "engine/input/DIApplication.h"
#include "gamedata/BtData.h"
#include "script/ScriptConstants.h"
#include "script/VariableStore.h"
#include "script/story/StoryShell.h"
#include "tests/dungeon/unit/UnitWorld.h"
#include "tests/support/EffectRegistryScope.h"
#include "tests/support/FakeServices.h"

class CFieldMap;

// Item kinds of the player's room.
enum BattleWorldItem : int32_t {
    kFood = 5000,
    kDrink = 6010,
    kCard = 7000,
    kSpear = 2010,
};

// An item kind; equipment any of the three characters may wear.
ITEMINFO ItemKind(int32_t id, int32_t type, int32_t maxCount);

// A fixture skill: its value is the actor's attack x attackShare + addend.
struct FixtureSkill {
    int32_t id;
    int32_t targetKind = 2;    // 2 harmful
    int32_t amountKind = 101;  // HP
    int32_t flags = 0;
    double attackShare = 1.0;
    double addend = 0.0;
    int32_t shape = 2;         // a band ahead
    int32_t range = 1;         // the band's last row, or the square's radius
    int32_t width = 0;         // the band's width: 0 one square, 2 three
    double hitTime = 0.0;
    std::vector<BtItemAttr> slots = {};
};

// The shell as far as the battle asks it: the typed words.
class TypingShell final : public StoryShellServices {
public:
    HWND MainWindow() override { return nullptr; }
    bool IsMainWindowActive() override { return true; }
    bool IsWindowed() override { return true; }
    bool CheckTypedWord(const char* word) override;
    POINT CursorInClient(bool* inside) override;
    void ReleaseTitle() override {}
    void EndStaffRoll() override {}
};

class BattleWorld : public UnitWorld {
protected:
    BattleWorld();
    ~BattleWorld() override;

    // A room of 7 x 7 cells without walls, every item kind above, and the
    // player (race 10) in the middle facing south with known values.
    void SetUpPlayerRoom();
    // Seven by four room cells inside walls.
    static const std::vector<std::string> kWalledRoom;

    // A creature of the race on a cell (its map object and race row made
    // when missing, moving one step a turn); a party race becomes the player.
    CBattleUnit* Put(int32_t race, int32_t x, int32_t y);
    // As Put, with HP, attack and defence.
    CBattleUnit* Fighter(int32_t race, int32_t x, int32_t y, double hp, double attack = 10, double defence = 0);
    // An item unit lying on a cell.
    static CBattleUnit* FloorItem(int32_t id, int32_t count, int32_t x, int32_t y);
    // A bag entry of the kind; worn by the player with `worn`.
    static int32_t GiveItem(int32_t id, int32_t count = 1, bool worn = false);

    // Replaces the skill of the id with one built from the fixture values,
    // with a matching effect record.
    static void AddSkill(const FixtureSkill& wanted);
    // The race's row, made (moving one step a turn) when missing; change it
    // before making units of the race.
    static RACEINFO& RaceRow(int32_t race);
    static void SetRaceFlags(int32_t race, uint32_t flags) { RaceRow(race).values[3] = static_cast<int32_t>(flags); }

    // The action of the unit with the skill towards a direction, resolved
    // with the unit's own values at time 0.
    bool Act(CBattleUnit* actor, int32_t skill, int32_t dir, bool animate = false, int32_t item = 0);
    // Runs the outcome resolver until the queue is empty (at most 100 frames).
    void ResolveAll(double dt = 0.1);

    // The records queued for a unit, in order.
    std::vector<BtOutcome> OutcomesFor(const CBattleUnit* unit) const;
    std::vector<std::string> LogLines() const;
    // The log's lines joined, to look for words in.
    std::string LogText() const;
    // The delayed effects of a kind waiting in the registry.
    static std::vector<const CDelayEffect*> Delayed(int32_t kind);
    // Dead, or already gone from the floor.
    static bool Fallen(uint64_t serial);
    static int CountUnits(int32_t id);

    // The next frame's input: what was held becomes the previous state.
    void NextInputFrame();
    void Hold(uint8_t key, bool held = true) { m_input.keys[key] = held ? 0x80 : 0; }
    void ReleaseAll();
    static void Type(const char* text);

    CBattleField& Field() { return *scene->battleField; }

    CBtScene* scene = nullptr;
    CBattleUnit* player = nullptr; // SetUpPlayerRoom's
    DIApplication m_input{};
    CallLog m_calls;
    FakeScriptServices m_script;
    EffectRegistryScope m_effects;

private:
    DIApplication* m_savedInput;
    int m_savedMode;
    int32_t m_savedSkip;
    int32_t m_savedText;
    int32_t m_savedParty;
    int32_t m_savedStageType;
    int32_t m_savedFloor;
    int32_t m_savedTurnStep;
    int32_t m_savedTotalTurns;
    BtItem m_savedFloorItem;
    int32_t m_savedMaxTool;
    std::vector<SKILLEFFECTINFO> m_savedSkillEffects;
    TypingShell m_shell;
    CFieldMap* m_fieldMap;
};
