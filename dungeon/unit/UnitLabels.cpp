/*
 * Maps action labels to clips through constant tables, one for each family of units.
 * FindLabelTable picks the table from model kind and id, and IdleLabel or FindLabel then picks an
 * entry from it. The entries are static data, so the pointers handed out stay valid and are not
 * freed. Each table must end with the empty label, because FindLabel stops there and has no other
 * bound. NextSkill3Label works from labels alone and needs no table.
 */
#include "dungeon/unit/UnitLabels.h"

#include <cstring>

#include "gamedata/IdRanges.h"

namespace {

using F = UnitFrameHook;
using E = UnitEndHook;
constexpr double kAtOnce = kClipStartAtOnce;
constexpr double kQueued = kClipStartQueued;

// Meshes: clips by name, no directions.
constexpr UnitLabelEntry kMeshTable[] = {
    {"BASIC", "STAND", true, F::kNone, E::kNone, kAtOnce, false},
    {"RUN", "MOVE", true, F::kNone, E::kNone, kAtOnce, false},
    {"STEP", "STAND", true, F::kStepTimer, E::kNone, kAtOnce, true},
    {"DAMAGE", "DAMAGE", false, F::kNone, E::kDamageEnd, kAtOnce, true},
    {"DEATH", "DEATH", false, F::kNone, E::kNone, kAtOnce, true},
    {"ATTACK0", "ATTACK01", false, F::kNone, E::kAttackEnd, kQueued, false},
    {"SKILL1", "ATTACK02", false, F::kNone, E::kAttackEnd, kQueued, false},
    {"SKILL3", "ATTACK02", false, F::kNone, E::kSkill3Next, kQueued, true},
    {"SKILL3_2", "ATTACK03", false, F::kNone, E::kSkill3Next, kQueued, true},
    {"SKILL3_3", "ATTACK04", false, F::kNone, E::kSkill3Next, kQueued, true},
    {"SKILL3_4", "ATTACK05", false, F::kNone, E::kAttackEnd, kQueued, true},
    {"CAST", "CAST", false, F::kNone, E::kAttackEnd, kQueued, false},
    {"", nullptr, false, F::kNone, E::kNone, kAtOnce, false},
};

// Sprite creatures that idle with their BASIC clip.
constexpr UnitLabelEntry kStandingTable[] = {
    {"BASIC", "BASIC_%d", true, F::kNone, E::kNone, kAtOnce, false},
    {"RUN", "RUN_%d", true, F::kNone, E::kNone, kAtOnce, false},
    {"STEP", "RUN_%d", true, F::kStepTimer, E::kNone, kAtOnce, true},
    {"DAMAGE", "DAMAGE_%d", true, F::kDamageHold, E::kNone, kAtOnce, true},
    {"DEATH", "DAMAGE_%d", true, F::kNone, E::kNone, kAtOnce, true},
    {"ATTACK0", "ATTACK0_%d", false, F::kAttackLunge, E::kAttackEnd, kQueued, false},
    {"SKILL1", "ATTACK0_%d", false, F::kAttackLunge, E::kAttackEnd, kQueued, false},
    {"SKILL2", "ATTACK1_%d", false, F::kNone, E::kAttackEnd, kQueued, false},
    {"", nullptr, false, F::kNone, E::kNone, kAtOnce, false},
};

// Other sprite creatures and objects: they idle running.
constexpr UnitLabelEntry kCreatureTable[] = {
    {"BASIC", "RUN_%d", true, F::kNone, E::kNone, kAtOnce, false},
    {"RUN", "RUN_%d", true, F::kNone, E::kNone, kAtOnce, false},
    {"STEP", "RUN_%d", true, F::kStepTimer, E::kNone, kAtOnce, true},
    {"DAMAGE", "DAMAGE_%d", true, F::kDamageHold, E::kNone, kAtOnce, true},
    {"DEATH", "DAMAGE_%d", true, F::kNone, E::kNone, kAtOnce, true},
    {"ATTACK0", "ATTACK0_%d", false, F::kAttackLunge, E::kAttackEnd, kQueued, false},
    {"SKILL1", "ATTACK0_%d", false, F::kAttackLunge, E::kAttackEnd, kQueued, false},
    {"SKILL2", "ATTACK0_%d", false, F::kNone, E::kAttackEnd, kQueued, false},
    {"SKILL3", "ATTACK1_%d", false, F::kNone, E::kAttackEnd, kQueued, false},
    {"", nullptr, false, F::kNone, E::kNone, kAtOnce, false},
};

// The party's characters; entry 1 is the hungry idle.
constexpr UnitLabelEntry kPartyTable[] = {
    {"BASIC", "STAND_%d", true, F::kNone, E::kNone, kAtOnce, false},
    {"HUNGRY", "HUNGRY_%d", true, F::kNone, E::kNone, kAtOnce, false},
    {"RUN", "RUN_%d", true, F::kNone, E::kNone, kAtOnce, false},
    {"STEP", "RUN_%d", true, F::kStepTimer, E::kNone, kAtOnce, true},
    {"PITCH", "THROW_%d", false, F::kNone, E::kAttackEnd, kQueued, false},
    {"DAMAGE", "DAMAGE_%d", true, F::kDamageHold, E::kNone, kAtOnce, true},
    {"DEATH", "DAMAGE_%d", true, F::kNone, E::kNone, kAtOnce, true},
    {"ATTACK0", "ATTACK0_%d", false, F::kAttackLunge, E::kAttackEnd, kQueued, false},
    {"SKILL1", "ATTACK0_%d", false, F::kAttackLunge, E::kAttackEnd, kQueued, false},
    {"SKILL2", "ATTACK0_%d", false, F::kNone, E::kAttackEnd, kQueued, false},
    {"", nullptr, false, F::kNone, E::kNone, kAtOnce, false},
};

// The order is the playing order, and the names must match the rows of kMeshTable. There the first
// three carry kSkill3Next and the last kAttackEnd, which closes the action. The SKILL3 of
// kCreatureTable ends with kAttackEnd and so does not ask for a next link.
constexpr const char* kSkill3Chain[] = {"SKILL3", "SKILL3_2", "SKILL3_3", "SKILL3_4"};

} // namespace

const UnitLabelEntry* FindLabelTable(int32_t id, int32_t modelKind)
{
    // Tested before the id, so a mesh gets the clip names without directions whatever its id is.
    if (modelKind == 2)
        return kMeshTable;
    // Single ids come before the range tests, and the party before the general races, because the
    // first match decides.
    if (id == RACE_NURIKABE || id == RACE_MAYU || id == RACE_MAYU2)
        return kStandingTable;
    if (IsPlayerRaceId(id))
        return kPartyTable;
    if (IsRaceId(id))
        return kCreatureTable;
    return nullptr;
}

const UnitLabelEntry* IdleLabel(const UnitLabelEntry* table, bool hungry)
{
    // Comparing the pointer limits the hungry idle to the party. In the other tables entry 1 is
    // RUN, so a hungry creature keeps its BASIC entry. This relies on BASIC staying first in each
    // table and HUNGRY second in kPartyTable.
    return hungry && table == kPartyTable ? &table[1] : &table[0];
}

// The table must not be null, so a null result of FindLabelTable has to be caught before calling
// this.
const UnitLabelEntry* FindLabel(const UnitLabelEntry* table, const char* label)
{
    // The first letters tell most labels apart without a call.
    for (const UnitLabelEntry* entry = table; entry->label[0] != '\0'; ++entry)
        if (entry->label[0] == label[0] && std::strcmp(entry->label, label) == 0)
            return entry;
    return nullptr;
}

const char* NextSkill3Label(const char* label)
{
    constexpr size_t kLinks = sizeof(kSkill3Chain) / sizeof(kSkill3Chain[0]);
    // Stops one short of the end so that i + 1 stays inside the array. "SKILL3_2" matches at 1 and
    // gives "SKILL3_3"; "SKILL3_4" and labels outside the chain both give null.
    for (size_t i = 0; i + 1 < kLinks; ++i)
        if (std::strcmp(kSkill3Chain[i], label) == 0)
            return kSkill3Chain[i + 1];
    return nullptr;
}
