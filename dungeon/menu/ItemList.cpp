/*
 * Shows the bag, the storehouse or the deliveries as one list and routes a decided row by the
 * list's kind. A row's value, not its position, names the entry: it is an index into the kind's
 * vector, with -1 for the sort row and -2 for the empty caption. Moving a piece changes the
 * vector, so the menu is deleted and built again at the same cursor, while selling, refining and
 * item actions open a further menu over it. Decide and Cancel return 1 once the menu is deleted.
 * The repeat state lives outside the menu to survive rebuilds.
 */
#include "dungeon/menu/ItemList.h"

#include <cstdio>
#include <string>
#include <vector>

#include "dungeon/input/ShortcutKey.h"
#include "dungeon/menu/CountSelectors.h"
#include "dungeon/menu/ItemActionMenu.h"
#include "dungeon/menu/ItemPrices.h"
#include "dungeon/menu/ItemTransfer.h"
#include "dungeon/menu/ListRows.h"
#include "dungeon/menu/MenuManager.h"
#include "dungeon/menu/MenuStatusWindow.h"
#include "dungeon/menu/MenuWindows.h"
#include "dungeon/menu/RowPictures.h"
#include "dungeon/menu/ShortcutSlots.h"
#include "engine/gui/GuiState.h"
#include "engine/input/DIApplication.h"
#include "engine/system/KeyConfig.h"
#include "engine/system/Log.h"
#include "gamedata/BtData.h"
#include "script/ScriptConstants.h"

namespace {

constexpr int kDecideAction = 4; // the key configuration's decide

// A held decide on a deposit, withdraw or delivery row decides it again
// after the repeat delay, then once per repeat interval.
struct DecideRepeat {
    // Negative while no repeat is armed; otherwise only its sign matters, since the repeat acts on
    // the cursor's row.
    int32_t row = -1;
    double timer = 0.0;
};
DecideRepeat g_repeat;

bool RepeatsDecide(int32_t kind)
{
    return kind == kItemListDeposit || kind == kItemListWithdraw || kind == kItemListDeliveries;
}

bool IsHeld(uint8_t state) { return (state & 0x80) != 0; }

// Enter, numeric Enter and the pad's decide button: held now / in the
// previous poll.
bool DecideHeld(const DIApplication& input, bool previous)
{
    const uint8_t* keys = previous ? input.previousKeys : input.keys;
    if (IsHeld(keys[DIK_RETURN]) || IsHeld(keys[DIK_NUMPADENTER]))
        return true;
    const int button = GetPadBinding(kDecideAction);
    // The pad state holds 128 buttons, so an unbound or larger number must not reach the index.
    if (input.pad == nullptr || button < 0 || button >= 128)
        return false;
    const DIJOYSTATE2& pad = previous ? input.previousPadState : input.padState;
    return IsHeld(pad.rgbButtons[button]);
}

// A press counts only on the poll where it begins: down now, up in the poll before. Decide uses
// this to tell a new press from its own repeat.
bool DecidePressedNow()
{
    const DIApplication* input = g_DIApplication;
    return input != nullptr && DecideHeld(*input, false) && !DecideHeld(*input, true);
}

bool CtrlHeld()
{
    const DIApplication* input = g_DIApplication;
    return input != nullptr && (IsHeld(input->keys[DIK_LCONTROL]) || IsHeld(input->keys[DIK_RCONTROL]));
}

// While a decision rebuilds the list, the keys held stay live: a held decide
// goes on repeating in the new list.
class KeepHeldKeys {
public:
    // Saves the flag on construction and puts it back on destruction, so whatever closing and
    // opening windows does to it in between is undone.
    KeepHeldKeys() : m_swallow(g_GuiState.swallowInput) {}
    ~KeepHeldKeys() { g_GuiState.swallowInput = m_swallow; }
    KeepHeldKeys(const KeepHeldKeys&) = delete;
    KeepHeldKeys& operator=(const KeepHeldKeys&) = delete;

private:
    bool m_swallow;
};

const std::vector<BtItem>& Entries(int32_t kind)
{
    if (kind == kItemListWithdraw)
        return g_BtData.store;
    if (kind == kItemListDeliveries)
        return g_BtData.gifts;
    return g_BtData.tools;
}

// Null means no leading row, so in a filled storehouse or delivery list row 0 is an entry, while
// in a filled bag row 0 sorts and the entries start at row 1.
const char* LeadingRowText(int32_t kind, bool empty)
{
    if (kind == kItemListWithdraw)
        return empty ? "何も入っていません" : nullptr;
    if (kind == kItemListDeliveries)
        return empty ? "何もありません" : nullptr;
    return empty ? "何も持っていません" : "整頓";
}

void FormatTitle(char* out, size_t size, int32_t kind)
{
    if (kind == kItemListWithdraw)
        std::snprintf(out, size, "倉庫　%d/%d", g_BtData.CountStoreItems(), g_BtData.maxStore);
    else if (kind == kItemListDeliveries)
        std::snprintf(out, size, "お届け物　%d", g_BtData.CountGiftItems());
    else
        std::snprintf(out, size, "道具　%d/%d", static_cast<int>(g_BtData.tools.size()), g_BtData.maxTool);
}

GuiItem EntryRow(int32_t kind, const BtItem& item, int32_t index, const char* text)
{
    const ITEMINFO* info = g_BtData.FindItemInfo(item.id);
    bool refused = false;
    // Refused rows are made only for selling and refining: an unsellable piece, or one that is no
    // weapon or has no refine levels.
    if (kind == kItemListSell)
        refused = !item.Has(kItemSellable);
    else if (kind == kItemListRefine)
        refused = info == nullptr || info->type != ITEMTYPE_WEAPON || info->refine == 0;
    if (refused)
        return {kMenuRowRefused, text, kMenuGrey, nullptr, index};
    uint32_t colour = kMenuWhite;
    // In the selling and refining lists a piece the player wears keeps the plain colour; elsewhere
    // it turns yellow, or red when cursed.
    if (kind != kItemListSell && kind != kItemListRefine && item.Has(EquipMarkOf(g_BtData.player.race)))
        colour = item.Has(kItemCursed) ? kMenuCursedRed : kMenuEquippedYellow;
    return {0, text, colour, nullptr, index};
}

// The entries by the names their rows show, a worn one marked, one line in
// the log: what the list held, for a run read back from its log.
void LogEntries(const char* title, const std::vector<BtItem>& entries)
{
    std::string names;
    for (const BtItem& item : entries) {
        if (item.id == 0)
            continue;
        if (!names.empty())
            names += " / ";
        names += item.GetItemDisplayName(false, false, false);
        if (EquipMarkIndex(item.flags) >= 0)
            names += " (装備)";
    }
    LogPrintf("ItemList: %s: %s", title, names.c_str());
}

// The help text and the status window follow the cursor.
void ShowRow(MenuManager* menu, intptr_t row)
{
    const GuiItem* item = ListRowAt(menu, row);
    if (item == nullptr)
        return;
    const int32_t value = item->value;
    const BtItem* entry = ItemListEntry(menu->kind, value);
    if (value == -1)
        menu->SetHelpText("道具を整頓します");
    else if (entry != nullptr)
        menu->SetHelpText(entry->GetItemDescription(false));
    else
        menu->SetHelpText("");
    // The price below is looked up in the bag by index, so a storehouse or delivery index would
    // price an unrelated bag entry.
    if (menu->kind == kItemListWithdraw || menu->kind == kItemListDeliveries)
        return;
    int32_t price = -1;
    if (value >= 0 && menu->kind == kItemListRefine && entry != nullptr)
        price = g_BtData.GetRefineValue(entry->refine);
    else if (value >= 0)
        price = SellPrice(value, 1);
    UpdateMenuStatusWindow(value, menu->kind, price);
}

// Moves one piece, or with Ctrl as many as the destination takes.
bool Transfer(MenuManager* menu, int32_t row, int32_t index)
{
    const ItemTransfer transfer = menu->kind == kItemListDeposit    ? ItemTransfer::Deposit
                                  : menu->kind == kItemListWithdraw ? ItemTransfer::Withdraw
                                                                    : ItemTransfer::Deliver;
    const int32_t room = TransferRoom(transfer, index);
    if (room <= 0) {
        RefuseBeside(menu, row, transfer == ItemTransfer::Deposit ? "倉庫がいっぱいです。" : "道具袋がいっぱいです。");
        return false;
    }
    const BtItem* source = TransferSource(transfer, index);
    // A worn piece is taken off before it is stored: its marks go, the status is recalculated and
    // the window reopened, all while the index still names it.
    if (transfer == ItemTransfer::Deposit && source->Has(kItemEquipMarks)) {
        g_BtData.tools[static_cast<size_t>(index)].flags &= ~kItemEquipMarks;
        g_BtData.RecalcPlayerStatus(g_BtData.player.race);
        OpenMenuStatusWindow(menu->kind);
    }
    // With room for 5 and a stack of 8, Ctrl moves 5; without Ctrl one piece goes.
    const int32_t amount = CtrlHeld() ? std::min(room, source->Pieces()) : 1;
    PlayMenuSe("se001");
    TransferItem(transfer, index, amount);
    // The rebuild deletes this menu, and the move may have changed the vector that source points
    // into, so neither is used after it.
    RebuildItemList(menu, false);
    return true;
}

void Refine(MenuManager* menu, int32_t row, int32_t index)
{
    const BtItem& item = g_BtData.tools[static_cast<size_t>(index)];
    const ITEMINFO* info = g_BtData.FindItemInfo(item.id);
    // Both checks look at a single step; how many steps can be paid for is left to the count
    // selector.
    if (info == nullptr || item.refine >= info->refine) {
        RefuseBeside(menu, row, "これ以上鍛えれません。");
        return;
    }
    if (g_BtData.money < g_BtData.GetRefineValue(item.refine)) {
        RefuseBeside(menu, row, "お金が足りません。");
        return;
    }
    PlayMenuSe("se001");
    OpenRefineCount(menu, kBesideListColumn, GridRowBeside(menu->GetListWindow(), row), index, menu->kind);
}

// Selling stops short of the money cap: with no count that fits, nothing happens.
void Sell(MenuManager* menu, int32_t row, int32_t index)
{
    if (SellCountLimit(index) <= 0) {
        PlayMenuSe("se003");
        return;
    }
    PlayMenuSe("se001");
    OpenSellCount(menu, kBesideListColumn, GridRowBeside(menu->GetListWindow(), row), index, menu->kind);
}

int32_t Decide(MenuManager* menu, intptr_t row)
{
    GuiItem* item = ListRowAt(menu, row);
    if (item == nullptr || (item->flags & kMenuRowRefused) != 0)
        return 0;
    const int32_t a = static_cast<int32_t>(row);
    const int32_t value = item->value;
    g_repeat.row = a;
    // A new press arms the long delay; a repeat adds the interval to what is left instead of
    // replacing it, so a late frame does not slow the rate. With an interval of 5 and the timer at
    // -1, the next repeat comes after 4.
    if (DecidePressedNow())
        g_repeat.timer = g_DIApplication->keyRepeatDelay;
    else if (g_DIApplication != nullptr)
        g_repeat.timer += g_DIApplication->keyRepeatInterval;
    menu->HighlightRow(item);
    if (value < 0) {
        PlayMenuSe("se001");
        g_BtData.SortTools();
        // Parent and kind are read out before the delete. The new list opens at the top, as the
        // old position need not name the same entry after sorting.
        MenuManager* parent = menu->parent;
        const int32_t kind = menu->kind;
        delete menu;
        OpenItemList(parent, kind, -1, 0);
        return 1;
    }
    if (ItemListEntry(menu->kind, value) == nullptr)
        return 0;
    switch (menu->kind) {
    case kItemListDeposit:
    case kItemListWithdraw:
    case kItemListDeliveries: return Transfer(menu, a, value) ? 1 : 0;
    case kItemListSell: Sell(menu, a, value); return 0;
    case kItemListRefine: Refine(menu, a, value); return 0;
    case kItemListDungeonBag:
    case kItemListTownBag:
        PlayMenuSe("se001");
        // The action menu wants the row as seen on screen: row 14 with row 10 at the top becomes
        // 4, which places the window at 11.
        OpenItemActionMenu(a - FirstVisibleRow(menu->GetListWindow()), menu, value, menu->kind);
        return 0;
    default: return 0;
    }
}

int32_t Cancel(MenuManager* menu)
{
    g_repeat = DecideRepeat{};
    PlayMenuSe("se002");
    if (menu->parent != nullptr)
        menu->parent->Restore();
    delete menu;
    return 1;
}

bool CanTakeShortcut(const BtItem& item)
{
    constexpr uint32_t kShortcutUses = kItemTakesPiece | kItemRestrictedPick | kItemEquipable10 |
                                       kItemEquipable20 | kItemEquipable30;
    return !item.IsUnidentified() && item.Has(kShortcutUses);
}

// A digit puts the entry's kind into that shortcut slot, or takes it out of
// the slot that already held it.
void AssignRowShortcut(MenuManager* menu, intptr_t row, int digit)
{
    const GuiItem* item = ListRowAt(menu, row);
    // The sort row and the empty caption name no entry, so a digit does nothing on them.
    const BtItem* entry = item != nullptr ? ItemListEntry(menu->kind, item->value) : nullptr;
    if (entry == nullptr)
        return;
    if (!CanTakeShortcut(*entry)) {
        PlayMenuSe("se003");
        return;
    }
    PlayMenuSe(AssignShortcut(digit, entry->id) ? "se001" : "se002");
    ShowRow(menu, row);
}

int32_t Frame(GuiWindow* window, MenuManager* menu, intptr_t row)
{
    if (RepeatsDecide(menu->kind)) {
        const DIApplication* input = g_DIApplication;
        const bool held = input != nullptr && DecideHeld(*input, false);
        const bool heldBefore = input != nullptr && DecideHeld(*input, true);
        // Repeating needs the decide down in both polls and a timer armed by an earlier decision;
        // releasing it or losing the cursor disarms it.
        if (row < 0 || !held || !heldBefore || g_repeat.row < 0) {
            g_repeat = DecideRepeat{};
        } else {
            g_repeat.timer -= window->m_frameTime;
            if (g_repeat.timer <= 0.0) {
                const GuiWindowRef self(window); // deciding may rebuild the list in its place
                window->Notify(GUIMSG_DECIDE, row);
                // When the list was rebuilt, both window and menu are gone, and going on to the
                // shortcut keys would use freed memory.
                if (!GuiWindow::IsAlive(self))
                    return 0;
            }
        }
    }
    const int digit = GetShortcutKey();
    if (digit >= 0)
        AssignRowShortcut(menu, row, digit);
    return 0;
}

// Row positions and entry indices differ when a sort row leads or empty slots are skipped, so the
// picture drawing gets its entry through the row's value.
const BtItem* MarkedItemOf(int32_t row, void* context)
{
    const auto* menu = static_cast<const MenuManager*>(context);
    const GuiItem* item = menu->GetListWindow()->GetItem(row);
    return item != nullptr ? ItemListEntry(menu->kind, item->value) : nullptr;
}

int32_t ItemListCallback(GuiWindow* window, int32_t message, intptr_t param, void* userData)
{
    auto* menu = static_cast<MenuManager*>(userData);
    switch (message) {
    case GUIMSG_DECIDE: return Decide(menu, param);
    case GUIMSG_CANCEL: return Cancel(menu);
    case GUIMSG_FOCUS: ShowRow(menu, param); return 0;
    case GUIMSG_FRAME: return Frame(window, menu, param);
    case GUIMSG_POSTDRAW: {
        const bool storeOrGifts = menu->kind == kItemListWithdraw || menu->kind == kItemListDeliveries;
        DrawRowPictures(*menu, storeOrGifts ? RowPictureStyle::NoMarks : RowPictureStyle::WithMarks, MarkedItemOf,
                        menu);
        return 0;
    }
    case GUIMSG_DESTROY:
        UpdateMenuStatusWindow(-1, menu->kind, -1);
        if (menu->kind != kItemListDungeonBag)
            CloseMenuInfoWindow();
        return 0;
    default: return 0;
    }
}

} // namespace

// The pointer goes into the live vector, so adding, removing or sorting entries can make it stale.
const BtItem* ItemListEntry(int32_t kind, int32_t value)
{
    const std::vector<BtItem>& entries = Entries(kind);
    if (value < 0 || static_cast<size_t>(value) >= entries.size())
        return nullptr;
    return &entries[static_cast<size_t>(value)];
}

MenuManager* OpenItemList(MenuManager* parent, int32_t kind, int32_t row, int32_t scroll)
{
    auto* menu = new MenuManager(parent);
    menu->kind = kind;
    char title[64];
    FormatTitle(title, sizeof title, kind);
    GuiWindow* list = menu->OpenWindow(title, 8, 7, 11, 11, ItemListCallback, menu, 0);
    if (list == nullptr) {
        delete menu;
        return nullptr;
    }
    const std::vector<BtItem>& entries = Entries(kind);
    LogEntries(title, entries);
    if (const char* leading = LeadingRowText(kind, entries.empty())) {
        const bool caption = entries.empty();
        list->AddItem({caption ? kMenuRowCaption : 0, leading, caption ? kMenuGrey : kMenuWhite, nullptr,
                       caption ? -2 : -1});
        // Keeps pictures in step with rows: the leading row takes an empty one, so the first
        // entry's picture belongs to row 1.
        menu->AddIcon(nullptr);
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        const BtItem& item = entries[i];
        // Empty slots give no row but keep their index: with slot 1 of three empty, storehouse
        // rows 0 and 1 hold the values 0 and 2.
        if (item.id == 0)
            continue;
        char text[300];
        std::snprintf(text, sizeof text, "   %s", item.GetItemDisplayName(false, false, false));
        list->AddItem(EntryRow(kind, item, static_cast<int32_t>(i), text));
        AddItemPicture(menu, item.id);
    }
    if (!entries.empty()) {
        menu->CreateHelpBalloon(1, 23, 42, 4);
        menu->LoadMarks();
    }
    if (row >= 0) {
        list->m_scroll = scroll;
        list->SetCursor(row);
    }
    if (RepeatsDecide(kind))
        OpenMenuInfoWindow(kind);
    list->SetFocus();
    return menu;
}

MenuManager* RebuildItemList(MenuManager* list, bool refreshStatus)
{
    MenuManager* parent = list->parent;
    const int32_t kind = list->kind;
    const GuiWindow* window = list->GetListWindow();
    // Everything needed to reopen is copied first, since the list must not be read after the
    // delete.
    const int32_t row = window->m_current;
    const int32_t scroll = window->m_scroll;
    // Declared before the delete and destroyed after the new list is open, so it spans the whole
    // swap.
    const KeepHeldKeys keep;
    delete list;
    // Comes after the delete, because the old list's destroy message closes the info window.
    OpenMenuInfoWindow(kind);
    if (refreshStatus) {
        g_BtData.RecalcPlayerStatus(g_BtData.player.race);
        OpenMenuStatusWindow(kind);
    }
    return OpenItemList(parent, kind, row, scroll);
}
