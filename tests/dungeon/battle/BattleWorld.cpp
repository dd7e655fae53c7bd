/*
 * Builds a small dungeon stage for the battle tests and puts the saved globals back afterwards.
 * The constructor saves and replaces global state; the destructor takes the stage down in a fixed
 * order. A test lays a floor, places units and adds skills, then lets Act queue records in
 * scene->outcomes, which ResolveAll plays out; the remaining helpers read records, log lines,
 * delayed effects and units, or feed input. Much of this state is global, so two of these fixtures
 * must not live at the same time.
 */
#include "tests/dungeon/battle/BattleWorld.h"

#include <algorithm>
#include <cstring>

#include "effects/Registry.h"
#include "render/FieldMap.h"
#include "shell/TypedWord.h"

ITEMINFO ItemKind(int32_t id, int32_t type, int32_t maxCount)
{
    ITEMINFO kind;
    std::memset(&kind, 0, sizeof kind);
    kind.id = id;
    kind.type = type;
    kind.maxCount = maxCount;
    // Relies on the equipment types being numbered no higher than ITEMTYPE_ORNAMENT; other kinds
    // keep zero flags and cannot be worn.
    if (type <= ITEMTYPE_ORNAMENT)
        kind.flags = kItemEquipable10 | kItemEquipable20 | kItemEquipable30;
    return kind;
}

// The leading :: picks the global function; without it this method would call itself without end.
bool TypingShell::CheckTypedWord(const char* word) { return ::CheckTypedWord(word); }

// Always reports the cursor outside, so the real mouse cannot influence a test.
POINT TypingShell::CursorInClient(bool* inside)
{
    *inside = false;
    return POINT{0, 0};
}

// Strings are rows (y) and characters are columns (x), both counted from 0.
const std::vector<std::string> BattleWorld::kWalledRoom = {"#########", "#1111111#", "#1111111#",
                                                          "#1111111#", "#1111111#", "#########"};

// The initialisers copy the globals before the body overwrites them. g_BtlTextVisible and the
// skill effects are not set here, but tests may change them, so they are saved too.
BattleWorld::BattleWorld()
    : m_script(m_calls), m_savedInput(g_DIApplication), m_savedMode(g_GameMode), m_savedSkip(g_BtlSkipEnable),
      m_savedText(g_BtlTextVisible), m_savedParty(g_BtData.playerNum), m_savedStageType(g_BtData.stageType),
      m_savedFloor(g_BtData.floor), m_savedTurnStep(g_BtData.turnStep), m_savedTotalTurns(g_BtData.totalTurns),
      m_savedFloorItem(g_BtData.floorItem), m_savedMaxTool(g_BtData.maxTool),
      m_savedSkillEffects(g_BtData.skillEffects)
{
    SetScriptServices(&m_script);
    g_BtData.races.reserve(64); // units keep pointers to their race rows
    // Starts from an empty registry, so Delayed finds only what the test itself caused.
    m_effects.ClearAllEffects();
    g_DIApplication = &m_input;
    m_fieldMap = new CFieldMap;
    scene = new CBtScene(STAGE_FOREST);
    scene->battleField = new CBattleField;
    scene->battleField->log = new BattleLog;
    scene->autoSavePending = false; // the stage saves where a test asks it to
    g_BtScene = scene;
    SetStoryShell(&m_shell);
    CheckTypedWord(nullptr);
    g_GameMode = MODE_BATTLE;
    g_BtlSkipEnable = 0;
    g_BtData.playerNum = 1;
    g_BtData.stageType = STAGETYPE_DUNGEON;
    g_BtData.floor = 1;
    g_BtData.turnStep = 0;
    g_BtData.totalTurns = 0;
    g_BtData.floorItem = BtItem{};
    g_BtData.maxTool = 20;
}

BattleWorld::~BattleWorld()
{
    // Units go first, while the scene and the race rows they point to still exist.
    DeleteAllUnits();
    scene->battleField->map = nullptr; // a test may have lent it the fixture's map
    // Cleared before the delete, so nothing can reach a half-destroyed scene through the global.
    g_BtScene = nullptr;
    delete scene;
    // Gives up the constructor's reference, after the scene that may have used the map is gone.
    m_fieldMap->Release();
    SetStoryShell(nullptr);
    CheckTypedWord(nullptr);
    SetScriptServices(nullptr);
    g_DIApplication = m_savedInput;
    g_GameMode = m_savedMode;
    g_BtlSkipEnable = m_savedSkip;
    g_BtlTextVisible = m_savedText;
    g_BtData.playerNum = m_savedParty;
    g_BtData.stageType = m_savedStageType;
    g_BtData.floor = m_savedFloor;
    g_BtData.turnStep = m_savedTurnStep;
    g_BtData.totalTurns = m_savedTotalTurns;
    g_BtData.floorItem = m_savedFloorItem;
    g_BtData.maxTool = m_savedMaxTool;
    g_BtData.skillEffects = m_savedSkillEffects;
}

// Lays an open 7 x 7 floor with the player in the middle at (3,3). It replaces the whole item
// table, so a test's own item kinds must be added after this call.
void BattleWorld::SetUpPlayerRoom()
{
    SetFloor({"1111111", "1111111", "1111111", "1111111", "1111111", "1111111", "1111111"});
    for (int32_t id : {int32_t{kFood}, int32_t{kDrink}, int32_t{kCard}, int32_t{kSpear}})
        SetUnitInfo(id, 2);
    g_BtData.items = {ItemKind(kFood, ITEMTYPE_FOOD, 10),          ItemKind(kDrink, ITEMTYPE_DRINK, 10),
                      ItemKind(kCard, ITEMTYPE_CARD, 1),           ItemKind(kSpear, ITEMTYPE_WEAPON, 1),
                      ItemKind(SPEAR_GUNGNIR, ITEMTYPE_WEAPON, 1), ItemKind(ARMOR_MIO, ITEMTYPE_ARMOR, 1),
                      ItemKind(ORNAMENT_HUNGRY, ITEMTYPE_ORNAMENT, 1),
                      ItemKind(SWORD_LEVATEINN, ITEMTYPE_WEAPON, 1)};
    for (int32_t id :
         {int32_t{SPEAR_GUNGNIR}, int32_t{ARMOR_MIO}, int32_t{ORNAMENT_HUNGRY}, int32_t{SWORD_LEVATEINN}})
        SetUnitInfo(id, 2);

    player = Creature(RACE_KAEDE);
    // The second character gets table rows but no unit, so she can be referred to without standing
    // in the room.
    SetUnitInfo(RACE_TSUBAKI, 1);
    SetRace(RACE_TSUBAKI, 1);
    BtParamBlock& p = player->status.param;
    p.values[kStatFullness] = 50;
    p.values[kStatMaxFullness] = 100;
    p.values[kStatHp] = 500;
    p.values[kStatMaxHp] = 1050;
    player->status.race = RACE_KAEDE;
    player->SetCell(3, 3);
    player->SetDir(DIR_SOUTH);
    g_PlayerUnit = player;
    // Taken last, so that the global player status holds the values, race, cell and direction set
    // above.
    g_BtData.player = player->status;
}

// Adds unit and race rows only where they are missing, so flags a test gave a race beforehand
// survive. A unit of a player race also becomes the current player and camera target, replacing an
// earlier one.
CBattleUnit* BattleWorld::Put(int32_t race, int32_t x, int32_t y)
{
    if (g_BtData.FindUnitInfo(race) == nullptr)
        SetUnitInfo(race, 1);
    if (g_BtData.FindRaceInfo(race) == nullptr)
        SetRace(race, 1);
    CBattleUnit* unit = CreateBattleUnit(race);
    unit->SetCell(x, y);
    unit->status.race = race;
    if (unit->IsPlayerRace()) {
        g_PlayerUnit = unit;
        g_CameraTargetUnit = unit;
    }
    return unit;
}

CBattleUnit* BattleWorld::Fighter(int32_t race, int32_t x, int32_t y, double hp, double attack, double defence)
{
    CBattleUnit* unit = Put(race, x, y);
    BtParamBlock& p = unit->status.param;
    p.values[kStatHp] = hp;
    p.values[kStatMaxHp] = hp;
    p.values[kStatAttack] = attack;
    p.values[kStatDefence] = defence;
    p.values[kStatFullness] = 100;
    p.values[kStatMaxFullness] = 100;
    // Put ran before the values were filled in, so the global status has to be set here.
    if (unit->IsPlayerRace())
        g_BtData.player = unit->status;
    return unit;
}

// Unlike Put this adds no table rows; the item's id must be registered beforehand, as
// SetUpPlayerRoom does for its kinds.
CBattleUnit* BattleWorld::FloorItem(int32_t id, int32_t count, int32_t x, int32_t y)
{
    CBattleUnit* unit = CreateBattleUnit(id);
    unit->item.InitItem(id, 0, 0, count);
    unit->SetCell(x, y);
    return unit;
}

// Returns the new entry's place in the bag, which holds only until an entry before it is removed.
// Wearing just sets the flag; nothing already worn is taken off.
int32_t BattleWorld::GiveItem(int32_t id, int32_t count, bool worn)
{
    BtItem item{};
    item.InitItem(id, 0, 0, count);
    item.flags &= ~kItemUnidentified;
    if (worn)
        item.flags |= kItemEquipped10;
    g_BtData.tools.push_back(item);
    return static_cast<int32_t>(g_BtData.tools.size()) - 1;
}

void BattleWorld::AddSkill(const FixtureSkill& wanted)
{
    // Old rows of the same id are removed from both tables, so a lookup cannot find an earlier
    // definition.
    std::erase_if(g_BtData.skills, [&](const SKILLINFO& s) { return s.id == wanted.id; });
    std::erase_if(g_BtData.skillEffects, [&](const SKILLEFFECTINFO& s) { return s.id == wanted.id; });
    SKILLINFO skill{};
    skill.id = wanted.id;
    skill.shape = wanted.shape;
    skill.bandStart = 1;
    skill.range = wanted.range;
    skill.width = wanted.width;
    skill.flags = wanted.flags;
    skill.targetKind = wanted.targetKind;
    skill.amountKind = wanted.amountKind;
    skill.param.values[kStatAttack] = 0.0;
    // The share of the actor's attack sits seven places after the flat attack value, which stays
    // 0. The fixed addend travels in the kStatExp place: share 0 with addend 10 gives a plain 10.
    skill.param.values[7 + kStatAttack] = wanted.attackShare;
    skill.param.values[kStatExp] = wanted.addend;
    // Slots beyond the eighth are dropped without notice.
    for (size_t i = 0; i < wanted.slots.size() && i < 8; ++i)
        skill.attrs[i] = wanted.slots[i];
    g_BtData.skills.push_back(skill);
    SKILLEFFECTINFO effect{};
    effect.id = wanted.id;
    effect.hitTime = wanted.hitTime;
    effect.recovery = 0.25;
    g_BtData.skillEffects.push_back(effect);
}

// The reference points into the race table itself, so changes take effect at once. It stays valid
// while the table keeps within the 64 rows reserved by the constructor.
RACEINFO& BattleWorld::RaceRow(int32_t race)
{
    if (g_BtData.FindRaceInfo(race) == nullptr)
        SetRace(race, 1);
    return *std::find_if(g_BtData.races.begin(), g_BtData.races.end(),
                         [race](const RACEINFO& r) { return r.id == race; });
}

// Resolves one skill use at start time 0 with the actor's first seven values as they are now. The
// effects are only queued; call ResolveAll to apply them.
bool BattleWorld::Act(CBattleUnit* actor, int32_t skill, int32_t dir, bool animate, int32_t item)
{
    BtAction action = MakeAction(kActionSkill, actor, dir, skill);
    action.member = item;
    double values[7];
    for (int i = 0; i < 7; ++i)
        values[i] = actor->status.param.values[i];
    return ResolveAttack(scene, action, values, 0.0, false, animate);
}

void BattleWorld::ResolveAll(double dt)
{
    // The cap keeps a record that never finishes from hanging the test. It also limits the time
    // played to 100 * dt, 10 seconds at 0.1, so records may remain afterwards.
    for (int i = 0; i < 100 && !scene->outcomes.empty(); ++i)
        ResolveEffects(scene, dt);
}

// Returns copies, which stay usable after the scene's queue is cleared or resolved.
std::vector<BtOutcome> BattleWorld::OutcomesFor(const CBattleUnit* unit) const
{
    std::vector<BtOutcome> found;
    for (const BtOutcome& outcome : scene->outcomes)
        if (outcome.targetSerial == unit->serial)
            found.push_back(outcome);
    return found;
}

std::vector<std::string> BattleWorld::LogLines() const
{
    const BattleLog* log = scene->battleField->log;
    return {log->lines.begin(), log->lines.end()};
}

std::string BattleWorld::LogText() const
{
    std::string text;
    // Each line ends in a newline, so a search cannot match words running across two lines.
    for (const std::string& line : LogLines())
        text += line + "\n";
    return text;
}

std::vector<const CDelayEffect*> BattleWorld::Delayed(int32_t kind)
{
    std::vector<const CDelayEffect*> found;
    // Slots may be empty or hold other effects; the cast gives null for both and they are skipped.
    // The pointers found still belong to the registry.
    for (int32_t i = 0; i < g_EffectRegistry.m_slots.Count(); ++i)
        if (const auto* effect = dynamic_cast<const CDelayEffect*>(g_EffectRegistry.m_slots[i]);
            effect != nullptr && effect->m_kind == kind)
            found.push_back(effect);
    return found;
}

// Takes the serial rather than a pointer because a fallen unit may already be deleted; one not
// found counts as fallen.
bool BattleWorld::Fallen(uint64_t serial)
{
    const CBattleUnit* unit = FindUnitBySerial(serial);
    return unit == nullptr || unit->dead;
}

// Counts by id alone, so a unit marked dead but still listed is included.
int BattleWorld::CountUnits(int32_t id)
{
    return static_cast<int>(std::count_if(g_UnitList.begin(), g_UnitList.end(),
                                          [id](const CBtUnit* unit) { return unit->Id() == id; }));
}

// Makes the current input the previous one. Call it before changing keys: a key still down then
// counts as held, and only one set afterwards as newly pressed.
void BattleWorld::NextInputFrame()
{
    std::memcpy(m_input.previousKeys, m_input.keys, sizeof m_input.keys);
    m_input.previousMouseState = m_input.mouseState;
    m_input.previousPadState = m_input.padState;
}

// Clears only the current state; the previous one stays, so the release can still be noticed.
void BattleWorld::ReleaseAll()
{
    std::memset(m_input.keys, 0, sizeof m_input.keys);
    m_input.mouseState = DIMOUSESTATE2{};
    m_input.padState = DIJOYSTATE2{};
}

// Feeds the text byte by byte, so a double-byte character arrives as two calls.
void BattleWorld::Type(const char* text)
{
    for (; *text != '\0'; ++text)
        AppendTypedChar(*text);
}
