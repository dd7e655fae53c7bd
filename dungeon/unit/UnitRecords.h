// How the units read their two records: the presentation of a map object
// (UNITINFO) and the rules of a race (RACEINFO). Every reading of those
// fields by the dungeon goes through here.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "gamedata/DataRecords.h"
#include "gamedata/IdRanges.h"

// Presentation kinds of a map object.
constexpr int32_t kModelSprite = 1;
constexpr int32_t kModelMesh = 2;
constexpr int32_t kModelMarker = 3;

// Race flags.
constexpr uint32_t kRaceSplits = 0x2;
constexpr uint32_t kRaceHeals = 0x4;
constexpr uint32_t kRaceCounters = 0x8;
constexpr uint32_t kRacePoisonHeals = 0x10;
constexpr uint32_t kRaceHasteExtraMove = 0x20;

// UNITINFO ------------------------------------------------------------------

inline int32_t UnitModelKind(const UNITINFO& info) { return info.kind; }
inline int32_t UnitMarkerType(const UNITINFO& info) { return info.markerType; }
// Size of the figure: the scale every drawn scale is multiplied by.
inline float UnitSize(const UNITINFO& info) { return info.scale; }
// Distance per second of a timed move.
inline double UnitMoveSpeed(const UNITINFO& info) { return info.speed; }
// How many sides a directional sprite is drawn from.
inline int32_t UnitDirectionCount(const UNITINFO& info) { return info.facing; }
// How far the figure stands above its cell.
inline float UnitLift(const UNITINFO& info) { return info.offsetY; }
// The figure's own height, from its lift to its top.
inline float UnitFigureHeight(const UNITINFO& info) { return info.height; }
// The figure's top above its cell: head point and status icon.
inline float UnitTop(const UNITINFO& info) { return info.offsetY + info.height; }
// Where labels and number popups stand above the cell.
inline float UnitLabelHeight(const UNITINFO& info) { return info.offsetY + 0.4f * info.height; }
// The depth of a mesh, which pulls its head and label points forward.
inline float UnitDepth(const UNITINFO& info) { return info.depth; }
// Extra height of the status icon above the top.
inline float UnitIconHeight(const UNITINFO&) { return 0.0f; }
// Creatures cast a shadow as wide as they are; objects none.
inline float UnitShadowSize(const UNITINFO& info) { return IsRaceId(info.id) ? info.scale : 0.0f; }
// A clip the definition plays in place of its family's label table: none,
// the label tables always decide.
inline const char* UnitClipName(const UNITINFO&) { return ""; }

// The NUL-terminated copy of a fixed text field, cut at its width when the
// file left it unterminated.
template <std::size_t N>
void CopyRecordText(char (&out)[N + 1], const char (&field)[N])
{
    std::size_t n = 0;
    while (n < N && field[n] != '\0')
        ++n;
    std::memcpy(out, field, n);
    out[n] = '\0';
}

// The picture a menu row shows for the map object, "battle\NAME_s" after
// its picture name (a picture-kind name); empty when it names none.
inline std::string UnitRowPicture(const UNITINFO& info)
{
    char name[sizeof info.pictureName + 1];
    CopyRecordText(name, info.pictureName);
    return name[0] != '\0' ? std::string("battle\\") + name + "_s" : std::string();
}

// RACEINFO ------------------------------------------------------------------

// Steps per turn: 0 never acts, 1 one step, 2 or more two, negative rests
// after every move.
inline int32_t RaceMovement(const RACEINFO& race) { return race.values[0]; }
// The turn interval is 6 / (D + haste) * (M + slow); both at least 1.
inline int32_t RaceTurnDivisor(const RACEINFO& race) { return race.values[1] < 1 ? 1 : race.values[1]; }
inline int32_t RaceTurnMultiplier(const RACEINFO& race) { return race.values[2] < 1 ? 1 : race.values[2]; }
inline uint32_t RaceFlags(const RACEINFO& race) { return static_cast<uint32_t>(race.values[3]); }
// Seconds into an attack clip when the lunge starts.
inline double RaceAttackStartTime(const RACEINFO& race) { return race.param.values[3]; }
// How far an unseen enemy may lurk; at least 1 (also when the table holds NaN).
inline double RaceLurkDivisor(const RACEINFO& race)
{
    const double divisor = race.param.values[7];
    return divisor >= 1.0 ? divisor : 1.0;
}
