// The records of the data-file tables, laid out byte for byte as they lie in
// the files (packed, little-endian). Records are copied from files in one
// block and read field by field by value; no pointer or reference to a
// multi-byte member is taken, since members may be misaligned.
#pragma once

#include <bit>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "the table files are little-endian and copied as they are");

#pragma pack(push, 1)

// One int32 and fourteen float64 values: a unit's status, a race's bases and
// growths, an item's bonuses or a skill's numbers.
struct BtParamBlock {
    int32_t value;
    double values[14];
};

// An attribute slot of an item or a skill: code 0 is a free slot.
struct BtItemAttr {
    int32_t code;
    double value;
};

// Record n of "btStage" describes stage n.
struct STAGEINFO {
    int32_t stage;
    char name[32];
    char appearSuffix[8];    // appended to "btApCount" and "btApType"
    char raceItemSuffix[8];  // appended to "btRace" and "btItem"
    char unitSuffix[8];      // appended to "btUnit"
    char mapName[16];
};

struct AppearCountPoint {
    int32_t level;
    int32_t minimum;
    int32_t maximum;
};

// How many things of a kind a floor gets, by the floor's level.
struct APPEARCOUNT {
    int32_t kind; // 1 enemies, 2 items, 3-9 items of ITEMTYPE kind - 2, 10 traps
    AppearCountPoint points[10];
};

struct AppearTypePoint {
    int32_t level;
    int32_t weight;
};

// One candidate of a kind with its weight by level.
struct APPEARTYPE {
    int32_t kind;
    int32_t id;
    AppearTypePoint points[16];

    // The weight at the level; 0 leaves the candidate out.
    int32_t WeightAt(int32_t level) const;
};

// The value range of a generated weapon or armour; record n serves level n.
struct WEAPONINFO {
    int32_t minimum;
    int32_t maximum;
};

struct ARMORINFO {
    int32_t minimum;
    int32_t maximum;
};

struct REFINEINFO {
    int32_t value;
};

struct EXPINFO {
    int32_t value;
};

// The presentation of a map object: race, item, trap or other object.
struct UNITINFO {
    int32_t id;
    char name[40];
    int32_t kind;         // 1 sprite figure, 2 model, 3 trap marker
    int32_t markerType;   // of a kind-3 object
    char spriteName[32];  // sprite animation, or mesh file of a model
    char pictureName[32]; // battle picture
    int32_t facing;       // how the eight directions map onto the sprite
    double speed;
    float scale;
    float depth;
    float offsetY;
    float height;
};

struct RaceSkillSlot {
    int32_t skill;
    int32_t level; // 0: empty slot
};

struct RACEINFO {
    int32_t id;
    int32_t values[4];
    BtParamBlock param;
    RaceSkillSlot skills[4];
    char soundPrefix[8];

    // "PREFIX05a": a voice or sound of the race, in a buffer that the next
    // call overwrites; null when the race has no sound prefix.
    const char* GetSoundName(int32_t number, char letter) const;
};

// Set in ITEMINFO::flags while the kind is unidentified.
constexpr uint32_t kItemUnidentified = 0x800;

struct ITEMINFO {
    int32_t id;
    int32_t type; // ITEMTYPE
    uint32_t flags;
    int32_t price;
    int32_t maxCount;
    int32_t refine;
    BtParamBlock param;
    BtItemAttr attrs[4];
    int32_t skill; // the action when used; 0 none
    char description[256];
};

#pragma pack(pop)

static_assert(sizeof(BtParamBlock) == 116);
static_assert(sizeof(BtItemAttr) == 12);
static_assert(sizeof(STAGEINFO) == 76);
static_assert(sizeof(APPEARCOUNT) == 124);
static_assert(sizeof(APPEARTYPE) == 136);
static_assert(sizeof(WEAPONINFO) == 8);
static_assert(sizeof(ARMORINFO) == 8);
static_assert(sizeof(REFINEINFO) == 4);
static_assert(sizeof(EXPINFO) == 4);
static_assert(sizeof(UNITINFO) == 144);
static_assert(sizeof(RACEINFO) == 176);
static_assert(sizeof(ITEMINFO) == 448);
