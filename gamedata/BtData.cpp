/*
 * Fills the game database's tables and looks records up in them by id. LoadTables reads the stage
 * table first, because the current stage's record supplies the suffixes of several other file
 * names, then works through the rest and stops at the first failure. The finds and GetStageInfo
 * hand out pointers into these vectors, so such a pointer must not be kept across a call that
 * refills its table.
 */
#include "gamedata/BtData.h"

#include <algorithm>
#include <utility>

#include "gamedata/BuiltinTables.h"
#include "gamedata/RecordText.h"
#include "gamedata/TableFile.h"
#include "script/ScriptConstants.h"

CBtData g_BtData;

namespace {

template <typename Record>
const Record* FindFirst(const std::vector<Record>& table, int32_t id)
{
    const auto found = std::find_if(table.begin(), table.end(), [id](const Record& r) { return r.id == id; });
    return found != table.end() ? &*found : nullptr;
}

template <typename Record>
Record* FindFirst(std::vector<Record>& table, int32_t id)
{
    // as_const selects the const overload above; without it this function would call itself
    // without end. Casting const away is allowed because the caller's table is not const.
    return const_cast<Record*>(FindFirst(std::as_const(table), id));
}

// The suffixes of the current stage's record; all empty without one.
struct TableSuffixes {
    std::string appear;
    std::string raceItem;
    std::string unit;
};

TableSuffixes SuffixesOf(const STAGEINFO* stage)
{
    if (stage == nullptr)
        return {};
    return {std::string(FieldText(stage->appearSuffix)), std::string(FieldText(stage->raceItemSuffix)),
            std::string(FieldText(stage->unitSuffix))};
}

} // namespace

template <typename Record>
bool CBtData::Load(const std::string& name, const char* sizeError, std::vector<Record>* table)
{
    if (LoadTableFile(name, sizeError, table))
        return true;
    // The name is kept with its stage suffix, so FailedTableFile() tells which variant failed.
    m_failedFile = name;
    return false;
}

const STAGEINFO* CBtData::GetStageInfo(int32_t n) const
{
    if (n < 0 || static_cast<std::size_t>(n) >= stages.size())
        return nullptr;
    return &stages[static_cast<std::size_t>(n)];
}

bool CBtData::LoadTables(bool reload)
{
    m_failedFile.clear();
    if (stages.empty() && !Load("btStage", "STAGEINFO size error.", &stages))
        return false;
    // An out-of-range stage has no record, which leaves the suffixes empty and loads the plain
    // names, such as btUnit.
    const TableSuffixes suffix = SuffixesOf(CurrentStageInfo());

    if (appearCounts.empty() || reload) {
        appearCounts.clear();
        if (!Load("btApCount" + suffix.appear, "APPEARCOUNT size error.", &appearCounts))
            return false;
    }
    if (appearTypes.empty() || reload) {
        appearTypes.clear();
        if (!Load("btApType" + suffix.appear, "APPEARTYPE size error.", &appearTypes))
            return false;
    }
    if (weaponRanges.empty() && !Load("btMmWeapon", "WEAPONINFO size error.", &weaponRanges))
        return false;
    if (armorRanges.empty() && !Load("btMmArmor", "ARMORINFO size error.", &armorRanges))
        return false;
    if (refines.empty() && !Load("btRefine", "REFINEINFO size error.", &refines))
        return false;
    if (nextExp.empty() && !Load("btNextExp", "EXPINFO size error.", &nextExp))
        return false;
    if (enemyExp.empty() && !Load("btEnemyExp", "EXPINFO size error.", &enemyExp))
        return false;
    if ((units.empty() || reload) && !Load("btUnit" + suffix.unit, "UNITINFO size error.", &units))
        return false;
    if (skillEffects.empty())
        skillEffects = BuildSkillEffectTable();
    if (skills.empty() || reload)
        skills = BuildSkillTable();
    // Runs on each call for this stage, even when skills was not rebuilt. The replaced records
    // stay until a reload rebuilds the plain table, so leaving the stage calls for one.
    if (stage == STAGE_EDIT)
        ApplyPuzzleStageSkills();
    if (races.empty() || reload) {
        races.clear();
        if (!Load("btRace" + suffix.raceItem, "RACEINFO size error.", &races))
            return false;
    }
    if ((items.empty() || reload) && !LoadItems("btItem" + suffix.raceItem))
        return false;
    if (traps.empty())
        traps = BuildTrapTable();
    return true;
}

// The puzzle stage plays with fixed card amounts.
void CBtData::ApplyPuzzleStageSkills()
{
    for (const SKILLINFO& replacement : BuildPuzzleStageSkills()) {
        // An id the plain table lacks is skipped, so this never adds a skill or changes the order.
        if (SKILLINFO* plain = FindFirst(skills, replacement.id))
            *plain = replacement;
    }
}

// A reload keeps the kinds the player has identified identified.
bool CBtData::LoadItems(const std::string& name)
{
    // Copied before the load overwrites items. On the first load the copy is empty and the file's
    // flags stand.
    const std::vector<ITEMINFO> previous = items;
    if (!Load(name, "ITEMINFO size error.", &items))
        return false;
    for (const ITEMINFO& old : previous) {
        // Only the unidentified bit comes from the old record: new flags 0x841 and old flags 0x40
        // give 0x41. A kind absent from the old table keeps the file's bit.
        if (ITEMINFO* item = FindFirst(items, old.id))
            item->flags = (item->flags & ~kItemUnidentified) | (old.flags & kItemUnidentified);
    }
    return true;
}

const UNITINFO* CBtData::FindUnitInfo(int32_t id) const { return FindFirst(units, id); }
const SKILLEFFECTINFO* CBtData::FindSkillEffectInfo(int32_t id) const { return FindFirst(skillEffects, id); }
const SKILLINFO* CBtData::FindSkillInfo(int32_t id) const { return FindFirst(skills, id); }
const RACEINFO* CBtData::FindRaceInfo(int32_t id) const { return FindFirst(races, id); }
const ITEMINFO* CBtData::FindItemInfo(int32_t id) const { return FindFirst(items, id); }
const TRAPINFO* CBtData::FindTrapInfo(int32_t id) const { return FindFirst(traps, id); }
