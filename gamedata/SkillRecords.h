// The records of the built-in tables: skills, their effects and traps.
// Packed like the file records (gamedata/DataRecords.h).
#pragma once

#include <cstdint>
#include <vector>

#include "gamedata/DataRecords.h"

struct GridSquare {
    int32_t x;
    int32_t y;
    bool operator==(const GridSquare&) const = default;
};

// Area shapes of SKILLINFO::shape; any other value is a plain square.
enum SkillAreaShape : int32_t {
    kSkillAreaSquare = 1,
    kSkillAreaBand = 2,
    kSkillAreaLargeSquare = 3,
    kSkillAreaProjectile = 4,
    kSkillAreaSquareAndLine = 5,
};

#pragma pack(push, 1)

// Timing, effects and sound of an action.
struct SKILLEFFECTINFO {
    int32_t id;
    int32_t startEffect;
    double startDelay;
    int32_t hitEffect;
    float hitSize;
    char hitSound[8];
    double hitTime;
    double recovery;
    double extraHits[4]; // seconds after the hit time; the list ends at the first 0
};

// What an action costs, covers and does.
struct SKILLINFO {
    int32_t id;
    char name[32];
    double reserved;
    double fullness;
    double hpCondition; // negative: usable only at full HP
    double spirit;      // negative: usable whenever spirit is above 0
    int32_t shape;      // SkillAreaShape
    int32_t bandStart;
    int32_t range;      // the band's last row, or the square's radius
    int32_t width;      // the band's width, or the end of the line of shape 5
    int32_t flags;
    int32_t targetKind;
    int32_t amountKind;
    BtParamBlock param; // values 0-6 addends, 7-13 multipliers
    BtItemAttr attrs[8];
    char help[256];

    // The squares the action covers from `from` facing `direction`, in
    // order; true when there is at least one. The list is emptied first.
    bool GetAreaSquares(std::vector<GridSquare>* squares, GridSquare from, int32_t direction) const;
    // Name, shortcut note and help, in a buffer that the next call overwrites.
    const char* GetSkillText() const;
};

struct TRAPINFO {
    int32_t id;
    int32_t first;
    int32_t second;
    int32_t third;
};

#pragma pack(pop)

static_assert(sizeof(SKILLEFFECTINFO) == 80);
static_assert(sizeof(SKILLINFO) == 564);
static_assert(sizeof(TRAPINFO) == 16);
