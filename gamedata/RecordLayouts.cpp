// Every field of every record at the offset the table files and the save
// data expect.
#include <cstddef>

#include "gamedata/DataRecords.h"
#include "gamedata/SkillRecords.h"

// Checked at compile time, so a moved field stops the build, with a message such as
// "ITEMINFO::price" naming it.
#define AT(record, field, offset) static_assert(offsetof(record, field) == (offset), #record "::" #field)

AT(BtParamBlock, value, 0);
AT(BtParamBlock, values, 4);
AT(BtItemAttr, code, 0);
AT(BtItemAttr, value, 4);

AT(STAGEINFO, stage, 0);
AT(STAGEINFO, name, 4);
AT(STAGEINFO, appearSuffix, 36);
AT(STAGEINFO, raceItemSuffix, 44);
AT(STAGEINFO, unitSuffix, 52);
AT(STAGEINFO, mapName, 60);

AT(APPEARCOUNT, kind, 0);
AT(APPEARCOUNT, points, 4);
// The offset of points fixes only the first element; the element size fixes the rest, so points[1]
// starts at 4 + 12 = 16.
static_assert(sizeof(AppearCountPoint) == 12);
AT(APPEARTYPE, kind, 0);
AT(APPEARTYPE, id, 4);
AT(APPEARTYPE, points, 8);
static_assert(sizeof(AppearTypePoint) == 8);

AT(WEAPONINFO, minimum, 0);
AT(WEAPONINFO, maximum, 4);
AT(ARMORINFO, minimum, 0);
AT(ARMORINFO, maximum, 4);
AT(REFINEINFO, value, 0);
AT(EXPINFO, value, 0);

AT(UNITINFO, id, 0);
AT(UNITINFO, name, 4);
AT(UNITINFO, kind, 44);
AT(UNITINFO, markerType, 48);
AT(UNITINFO, spriteName, 52);
AT(UNITINFO, pictureName, 84);
AT(UNITINFO, facing, 116);
AT(UNITINFO, speed, 120);
AT(UNITINFO, scale, 128);
AT(UNITINFO, depth, 132);
AT(UNITINFO, offsetY, 136);
AT(UNITINFO, height, 140);

AT(RACEINFO, id, 0);
AT(RACEINFO, values, 4);
// From 20 to the skills at 136 leaves 116 bytes for the parameter block, the same as in ITEMINFO
// (24 to 140) and SKILLINFO (96 to 212). A change to the size of BtParamBlock breaks all three.
AT(RACEINFO, param, 20);
AT(RACEINFO, skills, 136);
AT(RACEINFO, soundPrefix, 168);
// The 32 bytes from 136 to 168 hold four slots of this size.
static_assert(sizeof(RaceSkillSlot) == 8);

AT(ITEMINFO, id, 0);
AT(ITEMINFO, type, 4);
AT(ITEMINFO, flags, 8);
AT(ITEMINFO, price, 12);
AT(ITEMINFO, maxCount, 16);
AT(ITEMINFO, refine, 20);
AT(ITEMINFO, param, 24);
AT(ITEMINFO, attrs, 140);
AT(ITEMINFO, skill, 188);
AT(ITEMINFO, description, 192);

AT(SKILLEFFECTINFO, id, 0);
AT(SKILLEFFECTINFO, startEffect, 4);
AT(SKILLEFFECTINFO, startDelay, 8);
AT(SKILLEFFECTINFO, hitEffect, 16);
AT(SKILLEFFECTINFO, hitSize, 20);
AT(SKILLEFFECTINFO, hitSound, 24);
AT(SKILLEFFECTINFO, hitTime, 32);
AT(SKILLEFFECTINFO, recovery, 40);
AT(SKILLEFFECTINFO, extraHits, 48);

AT(SKILLINFO, id, 0);
AT(SKILLINFO, name, 4);
// A double at 36 is not on an 8-byte boundary and depends on the 1-byte packing; with 8-byte
// alignment it would move to 40 and push all later fields along.
AT(SKILLINFO, reserved, 36);
AT(SKILLINFO, fullness, 44);
AT(SKILLINFO, hpCondition, 52);
AT(SKILLINFO, spirit, 60);
AT(SKILLINFO, shape, 68);
AT(SKILLINFO, bandStart, 72);
AT(SKILLINFO, range, 76);
AT(SKILLINFO, width, 80);
AT(SKILLINFO, flags, 84);
AT(SKILLINFO, targetKind, 88);
AT(SKILLINFO, amountKind, 92);
AT(SKILLINFO, param, 96);
// Eight entries fill the 96 bytes up to help, 12 bytes each, so the 48 bytes of ITEMINFO::attrs
// hold four.
AT(SKILLINFO, attrs, 212);
AT(SKILLINFO, help, 308);

AT(TRAPINFO, id, 0);
AT(TRAPINFO, first, 4);
AT(TRAPINFO, second, 8);
AT(TRAPINFO, third, 12);
