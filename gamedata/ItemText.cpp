// The texts that show items, skills and race sounds: display names, the
// equipment summary and descriptions, each in its own fixed buffer.
#include <cmath>

#include "gamedata/BoundedText.h"
#include "gamedata/BtData.h"
#include "gamedata/Int32Range.h"
#include "gamedata/RecordText.h"
#include "script/ScriptConstants.h"

namespace {

constexpr const char* kUnidentifiedName = "？ ？ ？";
constexpr const char* kShortcutNote = "[808080](ショートカット:%d)[]";

// GetEquipSummary shows the mark, GetItemDisplayName a prefix and GetItemDescription the effect; a
// null effect is left out of the list.
struct AttributeText {
    int32_t code;
    const char* mark;
    const char* longPrefix; // weapons; null: no prefix
    const char* shortPrefix;
    const char* effect;
};

// PrefixOf looks up prefixes for codes 1 to 4 only, so a new code with a prefix also needs that
// range widened.
const AttributeText kAttributeTexts[] = {
    {1, ",毒", "毒の", "毒-", "[0000e0]毒[]"},
    {2, ",眠", "眠りの", "眠-", "[0000e0]眠り[]"},
    {3, ",乱", "乱れ", "乱-", "[0000e0]混乱[]"},
    {4, ",痺", "痺れ", "痺-", "[0000e0]麻痺[]"},
    {5, ",黙", nullptr, nullptr, "[0000e0]沈黙[]"},
    {6, ",鈍", nullptr, nullptr, "[0000e0]鈍足[]"},
    {103, ",鬼", nullptr, nullptr, "[0000e0]鬼に対して強い[]"},
    {104, ",吸", nullptr, nullptr, "[0000e0]体力吸収[]"},
    {105, ",殺", nullptr, nullptr, "[0000e0]稀に一撃必殺[]"},
};
// Codes outside the table still show up in the summary as a question mark, but add no effect to
// the description.
const AttributeText kUnknownAttribute = {0, ",？", nullptr, nullptr, nullptr};

const AttributeText& AttributeTextOf(int32_t code)
{
    for (const AttributeText& text : kAttributeTexts) {
        if (text.code == code)
            return text;
    }
    return kUnknownAttribute;
}

struct FlagText {
    uint32_t bit;
    const char* mark;
    const char* longPrefix;
    const char* shortPrefix;
    const char* effect;
};

// In summary order: 0x100, 0x200, the guards upwards, cursed last.
const FlagText kFlagTexts[] = {
    {0x100, ",錆", "錆びない", "錆-", "[0000e0]錆びない[]"},
    {0x200, ",曇", "曇りなき", "曇-", "[0000e0]稀にクリティカル[]"},
    {0x10000, ",毒守", "毒守りの", "毒-", "[0000e0]毒を防ぐ[]"},
    {0x20000, ",眠守", "睡眠守りの", "眠-", "[0000e0]睡眠を防ぐ[]"},
    {0x40000, ",乱守", "混乱守りの", "乱-", "[0000e0]混乱を防ぐ[]"},
    {0x80000, ",麻守", "麻痺守りの", "痺-", "[0000e0]麻痺を防ぐ[]"},
    {0x100000, ",黙守", "沈黙守りの", "黙-", "[0000e0]沈黙を防ぐ[]"},
    {0x200000, ",鈍守", "鈍足守りの", "鈍-", "[0000e0]鈍足を防ぐ[]"},
    {0x400000, ",盗守", nullptr, nullptr, nullptr},
    {0x800000, ",錆守", nullptr, nullptr, nullptr},
    {0x1000000, ",腹守", nullptr, nullptr, nullptr},
    {0x2000000, ",経守", nullptr, nullptr, nullptr},
    {0x4000000, ",罠守", nullptr, nullptr, nullptr},
    {0x8000000, ",千守", nullptr, nullptr, nullptr},
    {0x400, ",呪", nullptr, nullptr, nullptr},
};
// The entries of the six armour guards, which give effects and prefixes.
const FlagText* const kGuardTexts = &kFlagTexts[2];
// Entries 2 to 7 of kFlagTexts, bits 0x10000 to 0x200000; the mask 0x3F0000 in AppendEffects
// covers the same six.
constexpr int kGuardCount = 6;

std::string_view UnitName(int32_t id)
{
    const UNITINFO* unit = g_BtData.FindUnitInfo(id);
    return unit != nullptr ? FieldText(unit->name) : std::string_view();
}

// A negative number brings its own minus sign, and the callers skip 0.
const char* RefineSign(int32_t refine) { return refine > 0 ? "+" : ""; }

const char* Pick(const char* longForm, const char* shortForm, bool shortPrefix)
{
    return shortPrefix ? shortForm : longForm;
}

// Gives one prefix at most. On a weapon a code of 1 to 4 in slot 0 wins, then the critical flag,
// then rustproofing if the kind can be refined; on armour it is the lowest guard bit. Flags count
// only where the kind itself lacks them.
const char* PrefixOf(const BtItem& item, const ITEMINFO* kind, bool shortPrefix)
{
    if (kind == nullptr)
        return "";
    if (kind->type == ITEMTYPE_WEAPON) {
        const int32_t code = item.attrs[0].code;
        if (code >= 1 && code <= 4) {
            const AttributeText& text = AttributeTextOf(code);
            return Pick(text.longPrefix, text.shortPrefix, shortPrefix);
        }
        // kFlagTexts is indexed by position here and below, so its first two entries must stay in
        // place.
        if (item.Has(kItemRareCritical) && (kind->flags & kItemRareCritical) == 0)
            return Pick(kFlagTexts[1].longPrefix, kFlagTexts[1].shortPrefix, shortPrefix);
        if (item.Has(kItemRustproof) && (kind->flags & kItemRustproof) == 0 && kind->refine >= 1)
            return Pick(kFlagTexts[0].longPrefix, kFlagTexts[0].shortPrefix, shortPrefix);
    } else if (kind->type == ITEMTYPE_ARMOR && (kind->flags & kItemKindGuards) != 0) {
        for (int i = 0; i < kGuardCount; ++i) {
            if (item.Has(kGuardTexts[i].bit) && (kind->flags & kGuardTexts[i].bit) == 0)
                return Pick(kGuardTexts[i].longPrefix, kGuardTexts[i].shortPrefix, shortPrefix);
        }
    }
    return "";
}

// The first shortcut slot that holds the id, or -1.
int ShortcutSlotOf(int32_t id)
{
    for (int i = 0; i < 10; ++i) {
        if (g_BtData.shortcuts[i] == id)
            return i;
    }
    return -1;
}

// Effects joined by "、".
class EffectList {
public:
    explicit EffectList(BoundedText* text) : m_text(text) {}
    // A null effect returns before m_first changes, so no separator is written for it.
    void Add(const char* effect)
    {
        if (effect == nullptr)
            return;
        if (!m_first)
            m_text->Append("、");
        m_text->Append(effect);
        m_first = false;
    }

private:
    BoundedText* m_text;
    bool m_first = true;
};

// Items 1050 and 2050 have a line of their own while slot 0 holds code 3, even if their kind is
// not found.
std::string_view DescriptionLine(const BtItem& item, const ITEMINFO* kind)
{
    if (item.attrs[0].code == 3) {
        if (item.id == 1050)
            return "お、おねがい・・・もう我慢できない。";
        if (item.id == 2050)
            return "もっと突いて～っ！";
    }
    return kind != nullptr ? FieldText(kind->description) : std::string_view();
}

void AppendEffects(const BtItem& item, const ITEMINFO& kind, BoundedText* text)
{
    const uint32_t guards = 0x3F0000;
    const bool anyAttribute = item.attrs[0].code != 0 || item.attrs[1].code != 0 || item.attrs[2].code != 0 ||
                              item.attrs[3].code != 0;
    if (anyAttribute || item.Has(kItemRustproof | kItemRareCritical | kItemCursed) ||
        (kind.flags & kItemCursed) != 0 || item.Has(guards))
        text->Append("/　効果：");
    EffectList effects(text);
    for (const BtItemAttr& attribute : item.attrs) {
        if (attribute.code != 0)
            effects.Add(AttributeTextOf(attribute.code).effect);
    }
    // Stops after the guards: the entries behind them have no effect text, and the curse is
    // handled below.
    for (int i = 0; i < 2 + kGuardCount; ++i) {
        if (item.Has(kFlagTexts[i].bit))
            effects.Add(kFlagTexts[i].effect);
    }
    // A curse in the kind takes precedence, so at most one of the two lines appears.
    if ((kind.flags & kItemCursed) != 0)
        effects.Add("[ff0000]装備するたび呪われる");
    else if (item.Has(kItemCursed))
        effects.Add("[ff0000]呪われている");
}

} // namespace

// An unidentified item hides its prefix, name and refine but still shows its count: five pieces
// give "？ ？ ？ x5". The result lies in a static buffer that the next call overwrites, so copy it
// before asking for a second name.
const char* BtItem::GetItemDisplayName(bool noCount, bool shortPrefix, bool showUnidentified) const
{
    static char buffer[256];
    BoundedText text(buffer, sizeof buffer);
    const char* prefix = PrefixOf(*this, g_BtData.FindItemInfo(id), shortPrefix);
    const std::string_view name = UnitName(id);
    const bool hidden = IsUnidentified() && !showUnidentified;
    if (hidden) {
        text.Append(kUnidentifiedName);
    } else {
        text.Append(prefix);
        text.Append(name);
        if (refine != 0)
            text.AppendFormat("%s%d", RefineSign(refine), refine);
    }
    if (count >= 2 && !noCount)
        text.AppendFormat(" x%d", count);
    return text.c_str();
}

// Shows the real name even of an unidentified item. Attribute marks follow in slot order, then
// flag marks in table order: refine 2, code 1 and bit 0x100 give the name with "+2,毒,錆".
const char* GetEquipSummary(const BtItem& item)
{
    static char buffer[256];
    BoundedText text(buffer, sizeof buffer);
    text.Append(UnitName(item.id));
    if (item.refine != 0)
        text.AppendFormat("%s%d", RefineSign(item.refine), item.refine);
    for (const BtItemAttr& attribute : item.attrs) {
        if (attribute.code != 0)
            text.Append(AttributeTextOf(attribute.code).mark);
    }
    for (const FlagText& flag : kFlagTexts) {
        if (item.Has(flag.bit))
            text.Append(flag.mark);
    }
    return text.c_str();
}

// Builds sections that each start with "/". It calls GetItemDisplayName and so overwrites that
// method's buffer as well as its own; a display name fetched earlier changes.
const char* BtItem::GetItemDescription(bool showUnidentified) const
{
    static char buffer[1024];
    BoundedText text(buffer, sizeof buffer);
    text.Append(GetItemDisplayName(true, false, showUnidentified));
    const int slot = ShortcutSlotOf(id);
    // The slot note stays hidden for an unidentified item even when showUnidentified is set.
    if (slot >= 0 && !IsUnidentified()) {
        text.Append("　");
        text.AppendFormat(kShortcutNote, slot);
    }
    if (IsUnidentified() && !showUnidentified) {
        text.Append("/　？？？？？？？？");
        return text.c_str();
    }
    const ITEMINFO* kind = g_BtData.FindItemInfo(id);
    text.Append("/　");
    text.Append(DescriptionLine(*this, kind));
    // The remaining sections need the kind, so an unknown id ends after the description line.
    if (kind == nullptr)
        return text.c_str();
    const int32_t type = kind->type;
    if (type == ITEMTYPE_WEAPON || type == ITEMTYPE_ARMOR) {
        text.Append("/　");
        const bool weapon = type == ITEMTYPE_WEAPON;
        // The refine is printed beside the value, not added to it: a weapon with values[4] of 12.7
        // and the critical flag gives 17.7, cut to 17, and refine 2 makes it "17+2".
        const double base = weapon ? kind->param.values[4] + (Has(kItemRareCritical) ? 5 : 0) : kind->param.values[5];
        text.AppendFormat("%s：%d", weapon ? "攻撃力" : "防御力", TruncateToInt32(base)); // any double in the table
        if (refine != 0)
            text.AppendFormat("%s%d", RefineSign(refine), refine);
        text.Append("　");
    }
    if (type >= ITEMTYPE_WEAPON && type <= ITEMTYPE_ORNAMENT)
        AppendEffects(*this, *kind, &text);
    // Cards show their limit even when it is 1; other kinds only from 2 up.
    if (type == ITEMTYPE_CARD)
        text.AppendFormat("/　最大枚数：%d", kind->maxCount);
    else if (kind->maxCount >= 2)
        text.AppendFormat("/　最大個数：%d", kind->maxCount);
    return text.c_str();
}

const char* SKILLINFO::GetSkillText() const
{
    static char buffer[256];
    BoundedText text(buffer, sizeof buffer);
    text.Append(FieldText(name));
    // Skills and items share one shortcut table, searched by id alone.
    const int slot = ShortcutSlotOf(id);
    if (slot >= 0) {
        static char shortcut[32];
        BoundedText note(shortcut, sizeof shortcut);
        note.AppendFormat(kShortcutNote, slot);
        text.Append("　");
        text.Append(note.view());
    }
    text.Append("/　");
    text.Append(FieldText(help));
    return text.c_str();
}

const char* RACEINFO::GetSoundName(int32_t number, char letter) const
{
    // Callers must expect null for a race without a prefix.
    if (soundPrefix[0] == '\0')
        return nullptr;
    static char buffer[32];
    BoundedText text(buffer, sizeof buffer);
    text.Append(FieldText(soundPrefix));
    // Prefix "ab", number 3 and letter 'c' give "ab03c"; a number of 100 or more takes as many
    // digits as it needs.
    text.AppendFormat("%02d%c", number, letter);
    return text.c_str();
}
