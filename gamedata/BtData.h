// The one game object: the game database's tables (this half) and the party
// and run state. Eleven tables come from data files, three are built in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gamedata/BtItem.h"
#include "gamedata/BtStatus.h"
#include "gamedata/DataRecords.h"
#include "gamedata/PartyFields.h"
#include "gamedata/SkillRecords.h"
#include "core/SaveData.h"

struct PartyBlock;

class CBtData : public PartyFields {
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
    const STAGEINFO* CurrentStageInfo() const { return GetStageInfo(stage); }
    const STAGEINFO* GetStageInfo(int32_t n) const;

    // Party and run state -------------------------------------------------

    // The new-game reset of the run state.
    void ResetParty();

    // Bag entry i, the floor item for i < 0; null (with a log line) past the
    // end of the bag.
    BtItem* GetToolItem(int32_t i);
    bool IsToolFull() const { return static_cast<int64_t>(tools.size()) >= maxTool; }
    bool IsStoreFull() const { return static_cast<int64_t>(store.size()) >= maxStore; }
    int32_t CountStoreItems() const { return static_cast<int32_t>(store.size()); }
    int32_t CountGiftItems() const { return static_cast<int32_t>(gifts.size()); }

    // The level enemies are built at on a floor (negative: the current one).
    int32_t GetEnemyLevel(int32_t atFloor) const;
    // "NAME 3層目" of the current floor, in a buffer the next call overwrites.
    const char* GetStageName() const;
    // How many things of a kind appear at a level, drawn from the table.
    int32_t GetAppearCount(int32_t kind, int32_t level) const;
    bool CanRespawnEnemy() const;
    int32_t GetRefineValue(int32_t step) const;
    int32_t SumRefineValue(int32_t step, int32_t steps) const;

    // Item instances --------------------------------------------------------

    void IdentifyItem(int32_t i);
    void SetQuestionItems();
    void ResetItems();

    // Bag and storehouse ----------------------------------------------------

    int32_t CountToolItem(int32_t id, bool skipUnidentified) const;
    int32_t CountStoreItem(int32_t id, bool skipUnidentified) const;
    int32_t GetToolSpace(int32_t id, bool skipUnidentified) const;
    int32_t GetStoreSpace(int32_t id) const;
    int32_t FindTool(int32_t id, bool skipUnidentified, bool restricted) const;
    int32_t FindUnequippedTool(int32_t id, bool skipUnidentified) const;
    // race 0: the player's race.
    int32_t FindEquippedTool(int32_t itemType, int32_t race = 0) const;
    bool IsEquipCursed(int32_t itemType, int32_t race = 0) const;
    bool HasStealableTool() const;

    int32_t AddToolItem(const BtItem& item);
    BtItem TakeToolItem(int32_t index, int32_t n);
    BtItem TakeStoreItem(int32_t index, int32_t n);
    BtItem TakeGiftItem(int32_t index, int32_t n);
    BtItem RemoveTool(int32_t index);
    BtItem ExchangeTool(int32_t index, const BtItem& item);
    BtItem ThrowTool(int32_t index, bool identify);
    BtItem EquipTool(int32_t index);
    // Attack and friends after equipping or unequipping entry index; the
    // first seven values of the player's block. False past the bag's end.
    bool PreviewEquipStatus(int32_t index, double out[7]);
    bool StealTool(BtItem* out);
    void SortTools();
    void ShuffleTools();
    void AddStoreItem(const BtItem& item);
    void PushStoreItem(const BtItem& item);
    bool MoveToolsToStore();
    void LoseItems(bool includeEquipped);

    // Unit status and growth ------------------------------------------------

    void RecalcPlayerStatus(int32_t race);
    int32_t GetEnemyExp(int32_t level) const;
    int32_t SumNextExp(int32_t n) const;
    void SetPlayerLevel(int32_t newLevel);
    void ResetStatus(bool toLevelOne);

    // Party save block ------------------------------------------------------

    // Appends the party block; false as soon as a dungeon block fails to
    // write (what was appended stays).
    bool SaveParty(SaveData* save) const;
    // Parses and commits the block of `size` readable bytes: the position
    // after it, or null (the running game untouched) when it is rejected.
    const BYTE* LoadParty(const BYTE* block, size_t size);
    // The second step of LoadParty: a parsed block becomes the run state.
    void CommitParty(const PartyBlock& block);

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

    // Run state the party block does not carry (the rest is PartyFields),
    // zero until ResetParty.
    uint8_t floorItemFlag = 0; // the dungeon play's
    BtItem floorItem{};        // the item outside the bag that negative bag indices address
    uint8_t floorItemExtra[20] = {};
    int32_t startFloor = 0;
    std::string editMapTitle;
    std::string editMapComment;

private:
    template <typename Record>
    bool Load(const std::string& name, const char* sizeError, std::vector<Record>* table);
    bool LoadItems(const std::string& name);
    void ApplyPuzzleStageSkills();

    std::string m_failedFile;
};

extern CBtData g_BtData;

// The ornament item that belongs to an enemy race; 0 for the others.
int32_t GetRaceOrnament(int32_t race);
