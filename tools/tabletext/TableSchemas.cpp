/*
 * Describes each table's record as a list of named, typed columns at byte offsets, so that text
 * can be turned into records and back without code per table. MakeSchemas runs one describing
 * lambda per table through Schema, which hands it a Columns builder that appends to that schema's
 * list. The order of the builder calls is the order of the columns in the text, not of the bytes
 * in the record, so reordering or renaming them makes existing text fail the header check. The
 * list is built on first use and then shared.
 */
#include "tools/tabletext/TableSchemas.h"

#include <cstddef>

#include "gamedata/DataRecords.h"
#include "gamedata/SkillRecords.h"

namespace {

// Collects the columns of one record type, at offsets relative to `base`.
class Columns {
public:
    // The defaults serve a whole record; Array passes a base and a suffix to describe one element.
    // The vector is borrowed and must outlive the builder.
    explicit Columns(std::vector<Column>* columns, std::size_t base = 0, std::string suffix = "")
        : m_columns(columns), m_base(base), m_suffix(std::move(suffix))
    {
    }

    Columns& Int(const char* name, std::size_t offset) { return Add(name, ColumnType::Int32, offset, 4); }
    Columns& UInt(const char* name, std::size_t offset) { return Add(name, ColumnType::UInt32, offset, 4); }
    Columns& Float(const char* name, std::size_t offset) { return Add(name, ColumnType::Float32, offset, 4); }
    Columns& Double(const char* name, std::size_t offset) { return Add(name, ColumnType::Float64, offset, 8); }
    Columns& Text(const char* name, std::size_t offset, std::size_t width) { return Add(name, ColumnType::Text, offset, width); }

    // The columns of `count` elements of `stride` bytes from `offset`, each
    // described by `element` and numbered by its index.
    template <typename Element>
    Columns& Array(std::size_t offset, int count, std::size_t stride, Element element)
    {
        for (int i = 0; i < count; ++i) {
            // The inner builder appends to the same vector, so columns come out element by
            // element: level0, min0, max0, level1 and so on. Element 2 of an array at offset 4
            // with stride 12 has base 4 + 2 * 12 = 28, and its "min" at 4 becomes "min2" at 32.
            Columns inner(m_columns, m_base + offset + i * stride, m_suffix + std::to_string(i));
            element(inner);
        }
        return *this;
    }

    // An Int32 directly followed by 14 doubles, 4 + 14 * 8 = 116 bytes with no padding between.
    // "p0" lies at offset + 4 and "p13" at offset + 108, so the doubles need not be aligned and
    // must be copied bytewise.
    Columns& ParamBlock(std::size_t offset)
    {
        Int("block", offset);
        return Array(offset + 4, 14, 8, [](Columns& c) { c.Double("p", 0); });
    }

    Columns& Attrs(std::size_t offset, int count)
    {
        // The value follows its Int32 attribute at byte 4, again without padding; the stride comes
        // from the struct, so the two must agree.
        return Array(offset, count, sizeof(BtItemAttr), [](Columns& c) { c.Int("attr", 0).Double("attrValue", 4); });
    }

private:
    Columns& Add(const char* name, ColumnType type, std::size_t offset, std::size_t width)
    {
        // The offset stored is counted from the start of the record, whatever the nesting, because
        // each inner builder already carries its full base.
        m_columns->push_back({name + m_suffix, type, m_base + offset, width});
        return *this;
    }

    std::vector<Column>* m_columns;
    std::size_t m_base;
    std::string m_suffix;
};

// A record of the puzzle stages' name table.
struct EditNameRecord {
    int32_t id;
    char name[32];
};
// The size becomes the length of every record built for "btEdit", so padding or a changed member
// would shift all records after the first.
static_assert(sizeof(EditNameRecord) == 36);

// Record supplies only the record size. Nothing ties the offsets in `describe` to that type, so
// both must name the same struct or ones laid out alike.
template <typename Record, typename Describe>
TableSchema Schema(const char* name, Describe describe, bool builtIn = false)
{
    TableSchema schema{name, sizeof(Record), {}, builtIn};
    Columns columns(&schema.columns);
    describe(columns);
    return schema;
}

std::vector<TableSchema> MakeSchemas()
{
    // Also used for ARMORINFO, which therefore has to keep its minimum and maximum at the same
    // offsets as WEAPONINFO.
    auto minMax = [](Columns& c) { c.Int("min", offsetof(WEAPONINFO, minimum)).Int("max", offsetof(WEAPONINFO, maximum)); };
    // Serves REFINEINFO and EXPINFO alike, as both are read through an Int32 at their start.
    auto value = [](Columns& c) { c.Int("value", 0); };
    return {
        Schema<STAGEINFO>("btStage", [](Columns& c) {
            // Text widths include the terminating zero: the parser accepts at most 31 bytes of
            // CP932 for a width of 32.
            c.Int("id", offsetof(STAGEINFO, stage)).Text("name", offsetof(STAGEINFO, name), 32);
            c.Text("appearSuffix", offsetof(STAGEINFO, appearSuffix), 8);
            c.Text("raceItemSuffix", offsetof(STAGEINFO, raceItemSuffix), 8);
            c.Text("unitSuffix", offsetof(STAGEINFO, unitSuffix), 8).Text("map", offsetof(STAGEINFO, mapName), 16);
        }),
        Schema<APPEARCOUNT>("btApCount", [](Columns& c) {
            c.Int("kind", 0).Array(offsetof(APPEARCOUNT, points), 10, sizeof(AppearCountPoint),
                                    [](Columns& p) { p.Int("level", 0).Int("min", 4).Int("max", 8); });
        }),
        Schema<APPEARTYPE>("btApType", [](Columns& c) {
            c.Int("kind", 0).Int("id", offsetof(APPEARTYPE, id));
            c.Array(offsetof(APPEARTYPE, points), 16, sizeof(AppearTypePoint),
                    [](Columns& p) { p.Int("level", 0).Int("weight", 4); });
        }),
        Schema<WEAPONINFO>("btMmWeapon", minMax),
        Schema<ARMORINFO>("btMmArmor", minMax),
        Schema<REFINEINFO>("btRefine", value),
        Schema<EXPINFO>("btNextExp", value),
        Schema<EXPINFO>("btEnemyExp", value),
        Schema<UNITINFO>("btUnit", [](Columns& c) {
            c.Int("id", 0).Text("name", offsetof(UNITINFO, name), 40).Int("kind", offsetof(UNITINFO, kind));
            c.Int("marker", offsetof(UNITINFO, markerType)).Text("sprite", offsetof(UNITINFO, spriteName), 32);
            c.Text("picture", offsetof(UNITINFO, pictureName), 32).Int("facing", offsetof(UNITINFO, facing));
            c.Double("speed", offsetof(UNITINFO, speed)).Float("scale", offsetof(UNITINFO, scale));
            c.Float("depth", offsetof(UNITINFO, depth)).Float("offsetY", offsetof(UNITINFO, offsetY));
            c.Float("height", offsetof(UNITINFO, height));
        }),
        Schema<RACEINFO>("btRace", [](Columns& c) {
            // Four adjacent Int32 values, "value0" to "value3", each described as an array element
            // of stride 4.
            c.Int("id", 0).Array(offsetof(RACEINFO, values), 4, 4, [](Columns& v) { v.Int("value", 0); });
            c.ParamBlock(offsetof(RACEINFO, param));
            c.Array(offsetof(RACEINFO, skills), 4, sizeof(RaceSkillSlot),
                    [](Columns& s) { s.Int("skill", 0).Int("skillLevel", 4); });
            c.Text("sound", offsetof(RACEINFO, soundPrefix), 8);
        }),
        Schema<ITEMINFO>("btItem", [](Columns& c) {
            // UInt rather than Int makes the flags print in hexadecimal.
            c.Int("id", 0).Int("type", offsetof(ITEMINFO, type)).UInt("flags", offsetof(ITEMINFO, flags));
            c.Int("price", offsetof(ITEMINFO, price)).Int("maxCount", offsetof(ITEMINFO, maxCount));
            c.Int("refine", offsetof(ITEMINFO, refine)).ParamBlock(offsetof(ITEMINFO, param));
            c.Attrs(offsetof(ITEMINFO, attrs), 4).Int("skill", offsetof(ITEMINFO, skill));
            c.Text("description", offsetof(ITEMINFO, description), 256);
        }),
        Schema<EditNameRecord>("btEdit", [](Columns& c) {
            c.Int("id", offsetof(EditNameRecord, id)).Text("name", offsetof(EditNameRecord, name), 32);
        }),
        Schema<SKILLINFO>("skill", [](Columns& c) {
            // From here on the schemas pass true for builtIn, which keeps tablegen from matching a
            // file name to them.
            c.Int("id", 0).Text("name", offsetof(SKILLINFO, name), 32).Double("reserved", offsetof(SKILLINFO, reserved));
            c.Double("fullness", offsetof(SKILLINFO, fullness)).Double("hp", offsetof(SKILLINFO, hpCondition));
            c.Double("spirit", offsetof(SKILLINFO, spirit)).Int("shape", offsetof(SKILLINFO, shape));
            c.Int("start", offsetof(SKILLINFO, bandStart)).Int("range", offsetof(SKILLINFO, range));
            c.Int("width", offsetof(SKILLINFO, width)).Int("flags", offsetof(SKILLINFO, flags));
            c.Int("target", offsetof(SKILLINFO, targetKind)).Int("amountKind", offsetof(SKILLINFO, amountKind));
            c.ParamBlock(offsetof(SKILLINFO, param)).Attrs(offsetof(SKILLINFO, attrs), 8);
            c.Text("help", offsetof(SKILLINFO, help), 256);
        }, true),
        Schema<SKILLEFFECTINFO>("skilleffect", [](Columns& c) {
            c.Int("id", 0).Int("start", offsetof(SKILLEFFECTINFO, startEffect));
            c.Double("startDelay", offsetof(SKILLEFFECTINFO, startDelay)).Int("hit", offsetof(SKILLEFFECTINFO, hitEffect));
            c.Float("hitSize", offsetof(SKILLEFFECTINFO, hitSize)).Text("sound", offsetof(SKILLEFFECTINFO, hitSound), 8);
            c.Double("hitTime", offsetof(SKILLEFFECTINFO, hitTime)).Double("recovery", offsetof(SKILLEFFECTINFO, recovery));
            // The elements are plain doubles, so the stride is 8 and the inner offset 0:
            // "extraHit0" to "extraHit3".
            c.Array(offsetof(SKILLEFFECTINFO, extraHits), 4, 8, [](Columns& e) { e.Double("extraHit", 0); });
        }, true),
        Schema<TRAPINFO>("trap", [](Columns& c) { c.Int("id", 0).Int("first", 4).Int("second", 8).Int("third", 12); }, true),
    };
}

} // namespace

const std::vector<TableSchema>& TableSchemas()
{
    // Initialised once, on the first call, and never changed, so references and pointers to its
    // schemas stay valid while the program runs.
    static const std::vector<TableSchema> schemas = MakeSchemas();
    return schemas;
}

// The name must match exactly, so "btUnit_ex" finds nothing here; an unknown name gives null. The
// schema returned belongs to the shared list.
const TableSchema* FindTableSchema(std::string_view name)
{
    for (const TableSchema& schema : TableSchemas()) {
        if (schema.name == name)
            return &schema;
    }
    return nullptr;
}
