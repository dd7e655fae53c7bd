// The one game object: the game database's tables (this half) and the party
// and run state. Eleven tables come from data files, three are built in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gamedata/DataRecords.h"
#include "gamedata/SkillRecords.h"

class CBtData {
public:
    // Fills the tables for the current stage. Tables already filled are kept
    // unless `reload` asks for the stage-dependent ones (appearance, map
    // objects, races, items, skills) anew. False when a file is missing or
    // has a bad size; FailedTableFile() then names it.
    bool LoadTables(bool reload);

    // The first record with the identifier, or null.
    const UNITINFO* FindUnitInfo(int32_t id) const;
    const SKILLEFFECTINFO* FindSkillEffectInfo(int32_t id) const;
    const SKILLINFO* FindSkillInfo(int32_t id) const;
    const RACEINFO* FindRaceInfo(int32_t id) const;
    const ITEMINFO* FindItemInfo(int32_t id) const;
    const TRAPINFO* FindTrapInfo(int32_t id) const;

    // The record of the current stage, or null when the stage number lies
    // outside the stage table.
    const STAGEINFO* CurrentStageInfo() const;

    // The new-game reset of the run state.
    void ResetParty();

    const std::string& FailedTableFile() const { return m_failedFile; }

    // Tables, in declaration order; records are read by position as well as
    // through the finds.
    std::vector<STAGEINFO> stages;
    std::vector<REFINEINFO> refines;
    std::vector<EXPINFO> nextExp;
    std::vector<EXPINFO> enemyExp;
    std::vector<UNITINFO> units;
    std::vector<SKILLEFFECTINFO> skillEffects;
    std::vector<SKILLINFO> skills;
    std::vector<RACEINFO> races;
    std::vector<ITEMINFO> items;
    std::vector<TRAPINFO> traps;
    std::vector<APPEARCOUNT> appearCounts;
    std::vector<APPEARTYPE> appearTypes;
    std::vector<WEAPONINFO> weaponRanges;
    std::vector<ARMORINFO> armorRanges;

    // Run state: the stage the tables are chosen for.
    int32_t stage = 0;

private:
    template <typename Record>
    bool Load(const std::string& name, const char* sizeError, std::vector<Record>* table);
    bool LoadItems(const std::string& name);
    void ApplyPuzzleStageSkills();

    std::string m_failedFile;
};

extern CBtData g_BtData;
