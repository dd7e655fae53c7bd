// A stage on a small floor for the turn loop: the scene with its field, a
// loaded field map (the scene runs only while one is), input that tests
// press keys on, a shell that reads the typed words, and the party and
// script state the loop reads, all put back at the end.
#pragma once

#include <cstring>

#include "core/GameMode.h"
#include "core/Settings.h"
#include "dungeon/field/BattleField.h"
#include "dungeon/stage/BtScene.h"
#include "engine/input/DIApplication.h"
#include "render/FieldMap.h"
#include "script/story/StoryShell.h"
#include "shell/TypedWord.h"
#include "tests/dungeon/unit/UnitWorld.h"

// The shell as far as the turn loop asks it: the typed words.
class TypingShell final : public StoryShellServices {
public:
    HWND MainWindow() override { return nullptr; }
    bool IsMainWindowActive() override { return true; }
    bool IsWindowed() override { return true; }
    bool CheckTypedWord(const char* word) override { return ::CheckTypedWord(word); }
    POINT CursorInClient(bool* inside) override
    {
        *inside = false;
        return POINT{0, 0};
    }
    void ReleaseTitle() override {}
    void EndStaffRoll() override {}
};

class TurnWorld : public UnitWorld {
protected:
    TurnWorld()
        : m_savedInput(g_DIApplication), m_savedMode(g_GameMode), m_savedSkip(g_BtlSkipEnable),
          m_savedText(g_BtlTextVisible), m_savedParty(g_BtData.playerNum), m_savedType(g_BtData.stageType)
    {
        g_BtData.races.reserve(64);
        g_DIApplication = &m_input;
        m_fieldMap = new CFieldMap;
        m_scene = new CBtScene(STAGE_FOREST);
        m_scene->battleField = new CBattleField;
        g_BtScene = m_scene;
        SetStoryShell(&m_shell);
        CheckTypedWord(nullptr);
        g_GameMode = MODE_BATTLE;
        g_BtlSkipEnable = 0;
        g_BtData.playerNum = 1;
        g_BtData.stageType = STAGETYPE_DUNGEON;
    }

    ~TurnWorld() override
    {
        m_scene->battleField->map = nullptr;
        delete m_scene;
        g_BtScene = nullptr;
        m_fieldMap->Release();
        SetStoryShell(nullptr);
        CheckTypedWord(nullptr);
        g_DIApplication = m_savedInput;
        g_GameMode = m_savedMode;
        g_BtlSkipEnable = m_savedSkip;
        g_BtlTextVisible = m_savedText;
        g_BtData.playerNum = m_savedParty;
        g_BtData.stageType = m_savedType;
    }

    // A creature of the race on a cell; the player when the race is 10.
    // A race row is added once, so the units' race pointers stay valid.
    CBattleUnit* Put(int32_t race, int32_t x, int32_t y)
    {
        CBattleUnit* unit = g_BtData.FindRaceInfo(race) != nullptr ? CreateBattleUnit(race) : Creature(race);
        unit->SetCell(x, y);
        unit->status.race = race;
        if (race == RACE_KAEDE) {
            g_PlayerUnit = unit;
            g_CameraTargetUnit = unit;
        }
        return unit;
    }

    // The next frame's input: what was held becomes the previous state.
    void NextInputFrame()
    {
        std::memcpy(m_input.previousKeys, m_input.keys, sizeof m_input.keys);
        m_input.previousMouseState = m_input.mouseState;
        m_input.previousPadState = m_input.padState;
    }
    void Hold(uint8_t key, bool held = true) { m_input.keys[key] = held ? 0x80 : 0; }
    void ReleaseAll()
    {
        std::memset(m_input.keys, 0, sizeof m_input.keys);
        m_input.mouseState = DIMOUSESTATE2{};
        m_input.padState = DIJOYSTATE2{};
    }
    static void Type(const char* text)
    {
        for (; *text != '\0'; ++text)
            AppendTypedChar(*text);
    }

    CBtScene& Scene() { return *m_scene; }
    CBattleField& Field() { return *m_scene->battleField; }

    DIApplication m_input{};

private:
    DIApplication* m_savedInput;
    int m_savedMode;
    int32_t m_savedSkip;
    int32_t m_savedText;
    int32_t m_savedParty;
    int32_t m_savedType;
    TypingShell m_shell;
    CFieldMap* m_fieldMap;
    CBtScene* m_scene;
};
