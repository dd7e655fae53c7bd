// The label tables of the units: battle code asks a unit for an action
// label ("BASIC", "RUN", "ATTACK0" ...), and the table of the unit's family
// turns it into a clip of its model with the way the clip is played.
#pragma once

#include <cstdint>

// What runs every frame while a label's clip plays.
enum class UnitFrameHook : uint8_t { kNone, kStepTimer, kDamageHold, kAttackLunge };
// What runs when a label's clip ends.
enum class UnitEndHook : uint8_t { kNone, kDamageEnd, kAttackEnd, kSkill3Next };

// Clip start modes.
constexpr double kClipStartAtOnce = 0.0;
constexpr double kClipStartQueued = -1.0; // after the clip entries queued before it

struct UnitLabelEntry {
    const char* label; // "" ends a table
    const char* clip;  // a clip ending in "%d" takes a digit by the view angle
    bool loop;
    UnitFrameHook frame;
    UnitEndHook end;
    double start;
    bool hold; // the unit does not fall back to its idle label by itself
};

// The table of a definition: by model kind (1 sprite, 2 mesh, 3 marker) and
// id. Null when the unit plays no labels.
const UnitLabelEntry* FindLabelTable(int32_t id, int32_t modelKind);

// The idle entry of a table: its first, or the hungry idle for a party
// character that is hungry.
const UnitLabelEntry* IdleLabel(const UnitLabelEntry* table, bool hungry);

// The entry of a label (exact, case-sensitive), or null at the table's end.
const UnitLabelEntry* FindLabel(const UnitLabelEntry* table, const char* label);

// The label after this one in SKILL3's chain of clips, or null after
// its last link.
const char* NextSkill3Label(const char* label);
