/*
 * Fills a temporary program folder with table files and lets a test overwrite or delete them one
 * at a time. The constructor hands record vectors to the template Write, which turns them into
 * bytes and passes them to the string Write below. Writing goes through the root folder and
 * removing through the program folder, and both must name the same data directory.
 */
#include "tests/gamedata/TableFolder.h"

#include <filesystem>

#include "gamedata/RecordText.h"

const char* const kTableFiles[11] = {"btStage",  "btApCount", "btApType",   "btMmWeapon", "btMmArmor", "btRefine",
                                     "btNextExp", "btEnemyExp", "btUnit", "btRace",     "btItem"};

STAGEINFO StageRecord(int32_t stage, const char* appear, const char* raceItem, const char* unit)
{
    STAGEINFO record = RecordWithId<STAGEINFO>(stage);
    SetFieldText(record.appearSuffix, appear);
    SetFieldText(record.raceItemSuffix, raceItem);
    SetFieldText(record.unitSuffix, unit);
    return record;
}

TableFolder::TableFolder(int32_t id)
{
    // Stage ids run from 0 to 15 in file order, so a record's position equals its id.
    std::vector<STAGEINFO> stages;
    for (int32_t stage = 0; stage < 16; ++stage)
        stages.push_back(StageRecord(stage, "", "", ""));
    Write("btStage", stages);
    Write("btApCount", std::vector{RecordWithId<APPEARCOUNT>(id)});
    Write("btApType", std::vector{RecordWithId<APPEARTYPE>(id)});
    Write("btMmWeapon", std::vector{RecordWithId<WEAPONINFO>(id)});
    Write("btMmArmor", std::vector{RecordWithId<ARMORINFO>(id)});
    Write("btRefine", std::vector{RecordWithId<REFINEINFO>(id)});
    Write("btNextExp", std::vector{RecordWithId<EXPINFO>(id)});
    Write("btEnemyExp", std::vector{RecordWithId<EXPINFO>(id)});
    Write("btUnit", std::vector{RecordWithId<UNITINFO>(id)});
    Write("btRace", std::vector{RecordWithId<RACEINFO>(id)});
    Write("btItem", std::vector{RecordWithId<ITEMINFO>(id)});
}

void TableFolder::Write(const std::string& file, const std::string& bytes) const
{
    folders.root.Write("program/data/" + file + ".dat", bytes);
}

void TableFolder::Remove(const std::string& file) const
{
    // Removing a file that is already gone is no error here; the call just returns false.
    std::filesystem::remove(folders.Program("data/" + file + ".dat"));
}

void TableFolder::RemoveAll() const { std::filesystem::remove_all(folders.Program("data")); }
