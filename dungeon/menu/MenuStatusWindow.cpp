#include "dungeon/menu/MenuStatusWindow.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "dungeon/menu/ItemList.h"
#include "dungeon/menu/MenuManager.h"
#include "dungeon/menu/MenuRules.h"
#include "dungeon/menu/MenuWindows.h"
#include "gamedata/BtData.h"
#include "gamedata/Int32Range.h"
#include "gamedata/RecordText.h"
#include "script/ScriptConstants.h"
#include "script/VariableStore.h"

namespace {

// Row values the status window's lines are found by.
constexpr int32_t kMoneyRow = 1;
constexpr int32_t kPriceRow = 2;
constexpr int32_t kFirstStatusRow = 3; // attack; defence and spirit follow
constexpr int32_t kFirstEquipRow = 7;  // weapon; armour and ornament follow

struct StatusLine {
    const char* label;
    int base;    // index of the base value
    int current; // index of the current value
};
constexpr StatusLine kStatusLines[3] = {
    {"攻撃", kStatBaseAttack, kStatAttack},
    {"防御", kStatBaseDefence, kStatDefence},
    {"精神", kStatBaseThird, kStatThird},
};

// The fourteen values of a packed status block, aligned for reading.
struct StatusValues {
    double values[14];
};

StatusValues ValuesOf(const BtStatus& status)
{
    StatusValues out;
    std::memcpy(out.values, &status.param.values, sizeof out.values);
    return out;
}

const char* DifficultyTag(int difficulty)
{
    switch (difficulty) {
    case 0: return "(ノーマル)";
    case 1: return "　(ハード)";
    case 2: return "(レベル１)";
    case -1: return "(イージー)";
    default: return "";
    }
}

bool HasPriceLine(int32_t kind)
{
    return kind == 2 || kind == 3 || kind == 6;
}

const char* Sign(long long difference)
{
    return difference >= 1 ? "+" : "";
}

// "攻撃  12" when base and current agree (and nothing else differs), else
// "攻撃  10 +2"; with a preview other than the current value,
// "[00ffff]→+5" or "[ff8000]→-1" after it (colour by the change, number
// against the base).
void FormatStatusLine(char* out, size_t size, const StatusLine& line, const double* snapshot, const double* preview)
{
    const long long b = TruncateToInt32(snapshot[line.base]);
    const long long c = TruncateToInt32(snapshot[line.current]);
    const long long p = preview != nullptr ? TruncateToInt32(preview[line.current]) : c;
    char first[64];
    if (b == c && c == p)
        std::snprintf(first, sizeof first, "%s %3lld", line.label, c);
    else
        std::snprintf(first, sizeof first, "%s %3lld %s%lld", line.label, b, Sign(c - b), c - b);
    if (p == c) {
        std::snprintf(out, size, "%s", first);
        return;
    }
    std::snprintf(out, size, "%s%s→%s%lld", first, p > c ? "[00ffff]" : "[ff8000]", Sign(p - b), p - b);
}

void AddCaption(GuiWindow* list, const char* text, int32_t value = 0, uint32_t colour = kMenuWhite)
{
    GuiItem row{kMenuRowCaption, text, colour};
    row.value = value;
    list->AddItem(row);
}

void AddEquipmentLines(GuiWindow* list)
{
    static constexpr const char* kFormats[3] = {"武:%s", "防:%s", "装:%s"};
    for (int i = 0; i < 3; ++i) {
        const int32_t index = g_BtData.FindEquippedTool(ITEMTYPE_WEAPON + i);
        const BtItem* item = index >= 0 ? g_BtData.GetToolItem(index) : nullptr;
        char text[300];
        std::snprintf(text, sizeof text, kFormats[i], item != nullptr ? item->GetItemDisplayName(true, false, false)
                                                                      : "なし");
        const uint32_t colour = item != nullptr && item->Has(kItemCursed) ? kMenuCursedRed : kMenuWhite;
        AddCaption(list, text, kFirstEquipRow + i, colour);
    }
}

void SetMoneyLines(MenuManager* menu, int32_t kind, int32_t price)
{
    char text[64];
    std::snprintf(text, sizeof text, "所持金 %d", g_BtData.money);
    menu->SetRowText(kMoneyRow, text);
    if (HasPriceLine(kind) && price > 0)
        std::snprintf(text, sizeof text, "[ff8000]金額　 %d", price);
    else
        text[0] = '\0';
    menu->SetRowText(kPriceRow, text);
}

} // namespace

GuiWindow* OpenMenuStatusWindow(int32_t kind)
{
    MenuManager* old = g_MenuStatusWindow;
    g_MenuStatusWindow = nullptr;
    delete old;
    auto* menu = new MenuManager(nullptr);
    g_MenuStatusWindow = menu;
    g_MenuStatusSnapshot = g_BtData.player;

    const UNITINFO* character = g_BtData.FindUnitInfo(g_BtData.player.race);
    char title[128];
    const std::string_view name = character != nullptr ? FieldText(character->name) : std::string_view();
    std::snprintf(title, sizeof title, "%.*s　[c0c0c0]%s%s", static_cast<int>(name.size()), name.data(),
                  g_BtData.rescueId != 0 ? "救" : "　", DifficultyTag(GetVar("Difficulty")));
    GuiWindow* list = menu->OpenWindow(title, 31, 7, 11, 10, nullptr, menu, 0);
    if (list == nullptr) {
        delete menu;
        return nullptr;
    }

    const StatusValues snapshot = ValuesOf(g_MenuStatusSnapshot);
    const double* values = snapshot.values;
    char text[128];
    if (kind == 0) {
        std::snprintf(text, sizeof text, "レベル %2d", g_MenuStatusSnapshot.level);
        AddCaption(list, text);
        const long long need = std::max<long long>(
            0, static_cast<long long>(TruncateToInt32(values[kStatNextExp])) - TruncateToInt32(values[kStatExp]));
        char rest[64];
        std::snprintf(rest, sizeof rest, "あと %lld", need);
        std::snprintf(text, sizeof text, "%19s", rest);
        AddCaption(list, text);
        AddCaption(list, "");
    }
    for (int i = 0; i < 3; ++i) {
        FormatStatusLine(text, sizeof text, kStatusLines[i], values, nullptr);
        AddCaption(list, text, kFirstStatusRow + i);
    }
    AddCaption(list, "");
    AddEquipmentLines(list);
    if (kind != 0) {
        AddCaption(list, "");
        AddCaption(list, "", kMoneyRow);
        AddCaption(list, HasPriceLine(kind) ? "[ff8000]金額　 -" : "", kPriceRow);
        char money[64];
        std::snprintf(money, sizeof money, "所持金 %d", g_BtData.money);
        menu->SetRowText(kMoneyRow, money);
    }
    list->SetFocus();
    return list;
}

void UpdateMenuStatusWindow(int32_t index, int32_t kind, int32_t price)
{
    MenuManager* menu = g_MenuStatusWindow;
    if (menu == nullptr)
        return;
    if (menu->GetListWindow() == nullptr) {
        g_MenuStatusWindow = nullptr;
        return;
    }
    const StatusValues saved = ValuesOf(g_MenuStatusSnapshot);
    const double* snapshot = saved.values;
    double preview[7];
    const double* shownPreview = snapshot;
    const BtItem* item = index >= 0 && index < static_cast<int32_t>(g_BtData.tools.size())
                             ? &g_BtData.tools[static_cast<size_t>(index)]
                             : nullptr;
    const uint32_t equipable = EquipRightOf(g_MenuStatusSnapshot.race);
    // Refining leaves a weapon worn or not as it was: the smith's list
    // previews no change of equipment (toggling it would show a worn
    // weapon's attack dropping to the base).
    const bool changesEquipment = kind != kItemListRefine;
    if (changesEquipment && item != nullptr && !item->IsUnidentified() && equipable != 0 && item->Has(equipable) &&
        g_BtData.PreviewEquipStatus(index, preview))
        shownPreview = preview;

    char text[128];
    for (int i = 0; i < 3; ++i) {
        FormatStatusLine(text, sizeof text, kStatusLines[i], snapshot, shownPreview);
        menu->SetRowText(kFirstStatusRow + i, text);
    }
    if (kind != 0)
        SetMoneyLines(menu, kind, price);
}
