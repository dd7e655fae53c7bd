// Puzzle stages played from their files as the game plays them: installed
// from the data folder into the edit folder, loaded by BTL_LoadEditMap,
// begun, and played with the player's keys through the turn loop until the
// stage hands its result back to the story.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "core/GameMode.h"
#include "dungeon/battle/TurnLoop.h"
#include "dungeon/field/BattleField.h"
#include "dungeon/hud/BattleLog.h"
#include "dungeon/puzzle/EditNames.h"
#include "dungeon/puzzle/PuzzleStage.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/stage/StageFunctions.h"
#include "engine/input/DIApplication.h"
#include "gamedata/BtData.h"
#include "gamedata/BuiltinTables.h"
#include "gamedata/PartyFunctions.h"
#include "gamedata/RecordText.h"
#include "platform/dinput/DInput.h"
#include "platform/os/TextEncoding.h"
#include "render/FieldMap.h"
#include "script/ScriptConstants.h"
#include "script/VariableStore.h"
#include "tests/dungeon/battle/BattleWorld.h"
#include "tests/dungeon/floor/FloorTestSupport.h"
#include "tests/dungeon/stage/StageFixture.h"
#include "tests/support/EffectRegistryScope.h"
#include "tools/common/HeadlessDevice.h"

namespace {

constexpr int32_t kRaccoon = RACE_RACOONDOG;
constexpr double kFrame = 1.0 / 60.0;
constexpr int kFramesPerTurn = 600;

std::string EditRecord(int32_t id, const char* name)
{
    std::string record(36, '\0');
    std::memcpy(record.data(), &id, 4);
    std::strncpy(record.data() + 4, name, 31);
    return record;
}

RACEINFO Race(int32_t id, double hp, double attack)
{
    RACEINFO race = RecordWithId<RACEINFO>(id);
    race.values[0] = 1; // a step a turn
    race.param.values[kStatHp] = hp;
    race.param.values[kStatMaxHp] = hp;
    race.param.values[kStatAttack] = attack;
    race.param.values[kStatMaxFullness] = 100;
    race.param.values[kStatMaxSpirit] = 4;
    return race;
}

UNITINFO Figure(int32_t id, int32_t kind, const char* name = "")
{
    UNITINFO unit = RecordWithId<UNITINFO>(id);
    SetFieldText(unit.name, name);
    unit.kind = kind;
    unit.scale = 1.0f;
    unit.speed = 1.0;
    return unit;
}

// The player (race 10) and a raccoon dog with HP for exactly two of the
// player's blows, named as the stage files name them.
class PuzzleScenario : public StageFixture {
protected:
    PuzzleScenario() : m_seeded(5), m_savedInput(g_DIApplication), m_savedMode(g_GameMode)
    {
        tables.Write("btRace", std::vector{Race(RACE_KAEDE, 30, 12), Race(kRaccoon, 20, 4)});
        std::vector<UNITINFO> units{Figure(RACE_KAEDE, 1, "楓"), Figure(kRaccoon, 1, "化け狸")};
        for (const TRAPINFO& trap : BuildTrapTable())
            units.push_back(Figure(trap.id, 3));
        tables.Write("btUnit", units);
        tables.Write("btEdit", EditRecord(RACE_KAEDE, "楓") + EditRecord(kRaccoon, "化け狸") +
                                   EditRecord(TRAP_EXIT, "出口"));
        ResetEditNames();
        g_DIApplication = &m_input;
        SetStoryShell(&m_shell);
        m_fieldMap = new CFieldMap; // the turn loop runs while a field map is loaded
        BTL_SetStage(STAGE_EDIT);
        BTL_SetStageType(STAGETYPE_DUNGEON);
        SetVar("BtlResult", -1);
        SetVar("BtlParam", -1);
    }

    // The field's update runs the effects, which need a device.
    void SetUp() override { ASSERT_TRUE(MakeHeadlessDevice(64, 48, true)); }
    void TearDown() override { ReleaseHeadlessDevice(); }

    ~PuzzleScenario() override
    {
        BTL_ReleaseStage();
        m_fieldMap->Release();
        SetStoryShell(nullptr);
        g_DIApplication = m_savedInput;
        g_GameMode = m_savedMode;
        ResetEditNames();
    }

    // The stage file as the game ships it (CP932) in the data folder, then
    // installed, loaded and begun as the puzzle script does.
    bool Begin(const std::string& file)
    {
        std::ifstream in(std::string(std::getenv("TAMARO_FIXTURES")) + "/puzzle/" + file, std::ios::binary);
        const std::string utf8{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        tables.folders.root.Write("program/data/" + file, platform::Utf8ToCp932(utf8));
        if (!InstallPuzzleFile(file.c_str()) || !BTL_LoadEditMap(file.c_str()))
            return false;
        BTL_PreBeginStage();
        BTL_BeginStage();
        return true;
    }

    bool Ended() const { return g_GameMode != MODE_BATTLE; }

    void Frame()
    {
        UpdateBattleScene(kFrame);
        std::memcpy(m_input.previousKeys, m_input.keys, sizeof m_input.keys);
    }

    // Frames until the player may act again or the stage has ended.
    void Settle()
    {
        for (int frame = 0; frame < kFramesPerTurn && !Ended(); ++frame) {
            if (g_BtScene->state == 4 && g_BtScene->outcomes.empty() && !g_BtScene->playerActed &&
                !IsUnitAnimating(kFrame))
                return;
            Frame();
        }
    }

    // The keys pressed for one frame of the player's turn, then the turn
    // played out.
    void Press(std::initializer_list<uint8_t> keys)
    {
        Settle();
        Frame(); // the player's phase begins
        for (uint8_t key : keys)
            m_input.keys[key] = 0x80;
        Frame();
        std::memset(m_input.keys, 0, sizeof m_input.keys);
        Frame();
        Settle();
    }

    static std::vector<std::string> LogLines()
    {
        const BattleLog* log = GetBattleField() != nullptr ? GetBattleField()->log : nullptr;
        return log != nullptr ? std::vector<std::string>(log->lines.begin(), log->lines.end())
                              : std::vector<std::string>{};
    }

private:
    EffectRegistryScope m_effects;
    SeededRandom m_seeded;
    DIApplication* m_savedInput;
    int m_savedMode;
    DIApplication m_input{};
    TypingShell m_shell;
    CFieldMap* m_fieldMap;
};

TEST_F(PuzzleScenario, TheLastEnemyWinsAFloorWithoutExitOnly)
{
    const std::vector<std::string> fight = {
        "[ff8000]化け狸[] の攻撃！",
        "[80ffff]楓[] に [ff4040]4[] のダメージ！",
        "[80ffff]楓[] の攻撃！",
        "[ff8000]化け狸[] に [ff4040]12[] のダメージ！",
        "[ff8000]化け狸[] の攻撃！",
        "[80ffff]楓[] に [ff4040]4[] のダメージ！",
        "[80ffff]楓[] の攻撃！",
        "[ff8000]化け狸[] に [ff4040]12[] のダメージ！",
        "[ff8000]化け狸[] を倒した！",
    };
    const struct {
        const char* file;
        const char* comment;
        int won;
        int mode;
        int param;
    } kCases[] = {
        {"two-cells-east.txt", "化け狸を倒せ", BTLRSL_WIN, MODE_ADV, kRaccoon},
        {"exit-beyond.txt", "化け狸を倒して出口へ", BTLRSL_LOSE, MODE_BATTLE, -1},
    };
    for (const auto& c : kCases) {
        ASSERT_TRUE(Begin(c.file)) << c.file << ": " << EDIT_GetErrorString();
        // A step east brings the enemy next to the player; it strikes first,
        // and two blows of 12 fell its 20 HP.
        Press({DIK_RIGHT});
        Press({DIK_RETURN});
        Press({DIK_RETURN});
        std::vector<std::string> expected = {c.comment};
        expected.insert(expected.end(), fight.begin(), fight.end());
        EXPECT_EQ(LogLines(), expected) << c.file;
        EXPECT_EQ(GetVar("BtlResult"), c.won) << c.file;
        EXPECT_EQ(GetVar("BtlParam"), c.param) << c.file;
        EXPECT_EQ(g_GameMode, c.mode) << c.file;
        const double hp = g_PlayerUnit->status.param.values[kStatHp];
        EXPECT_EQ(hp, 22.0) << c.file << ": two blows of 4 taken";
        BTL_ReleaseStage();
        g_GameMode = MODE_ADV;
        SetVar("BtlParam", -1);
    }
}

} // namespace
