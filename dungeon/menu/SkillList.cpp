/*
 * Lists the player's learnt skills and marks on the floor the area of the one under the cursor.
 * Each row carries a skill id, from which the help text, the floor marks, the shortcut keys and
 * the final command are derived. The marks live in the battle field's rangeTiles, outside the
 * menu: every frame message clears and redraws them, and the destroy message clears them a last
 * time. Deciding stores the id in g_MenuCommand and ends the menu with the skill command.
 */
#include "dungeon/menu/SkillList.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "dungeon/field/BattleField.h"
#include "dungeon/floor/RogueMap.h"
#include "dungeon/input/ShortcutKey.h"
#include "dungeon/menu/MenuCommand.h"
#include "dungeon/menu/MenuManager.h"
#include "dungeon/menu/MenuRules.h"
#include "dungeon/menu/MenuSteps.h"
#include "dungeon/menu/MenuWindows.h"
#include "dungeon/menu/ShortcutSlots.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/unit/BattleUnit.h"
#include "gamedata/BtData.h"
#include "gamedata/Int32Range.h"

namespace {

// Negative, so SkillOfRow gives null for the caption row, and it gets no help text, marks or
// shortcut.
constexpr int32_t kNoSkills = -2;
constexpr float kAreaTileScale = 0.9f;
constexpr uint32_t kAreaTileColour = 0xFFFF4040;

// "NAME      " then the cost: "   12", or "  全部" when it takes all spirit.
void FormatSkillRow(char* out, size_t size, const SKILLINFO& skill)
{
    char name[48];
    // Names are padded to 10 bytes so the costs line up, and cut at 32 to fit the buffer.
    std::snprintf(name, sizeof name, "%-10.32s", skill.name);
    // A fractional cost would show with its fraction dropped.
    const int32_t cost = TruncateToInt32(skill.spirit);
    if (skill.spirit < 0)
        std::snprintf(out, size, "%s  全部", name);
    else
        std::snprintf(out, size, "%s   %2d", name, cost);
}

const SKILLINFO* SkillOfRow(GuiWindow* window, intptr_t row)
{
    if (row < 0 || row >= window->GetItemCount())
        return nullptr;
    const int32_t id = window->GetItem(static_cast<int>(row))->value;
    return id >= 0 ? g_BtData.FindSkillInfo(id) : nullptr;
}

void ShowSkillText(MenuManager* menu, GuiWindow* window, intptr_t row)
{
    const SKILLINFO* skill = SkillOfRow(window, row);
    menu->SetHelpText(skill != nullptr ? skill->GetSkillText() : "");
}

// The floor of the running stage, or null.
CBattleField* StageField()
{
    return g_BtScene != nullptr ? g_BtScene->battleField : nullptr;
}

void ClearAreaMarks()
{
    // Without a running stage there is nothing to clear. With one, the whole list is emptied,
    // whoever added the marks.
    if (CBattleField* field = StageField())
        field->rangeTiles.clear();
}

// The squares the skill covers from where the player stands, on floor cells.
void MarkArea(const SKILLINFO& skill)
{
    CBattleField* field = StageField();
    if (field == nullptr || g_PlayerUnit == nullptr || g_CurrentMap == nullptr)
        return;
    static std::vector<GridSquare> squares; // kept: the marks are redrawn every frame
    const GridSquare own{g_PlayerUnit->cellX, g_PlayerUnit->cellY};
    skill.GetAreaSquares(&squares, own, g_PlayerUnit->GetDir());
    const bool sparesOwnCell = SkillSparesOwnCell(skill.id);
    for (const GridSquare& square : squares) {
        const RogueTile* tile = g_CurrentMap->TileAt(square.x, square.y);
        // Squares off the map or in a wall get no mark, nor does the player's own square when the
        // skill spares it.
        if (tile == nullptr || tile->kind == kTileWall || (sparesOwnCell && square == own))
            continue;
        field->AddRangeTile(square.x, square.y, kAreaTileScale, kAreaTileColour, 0.0f);
    }
}

void OnFrame(MenuManager* menu, GuiWindow* window)
{
    // Comes before the row is looked at, so old marks vanish even when the cursor is on no skill;
    // without it the marks would pile up frame by frame.
    ClearAreaMarks();
    const SKILLINFO* skill = SkillOfRow(window, window->m_current);
    if (skill == nullptr)
        return;
    MarkArea(*skill);
    const int digit = GetShortcutKey();
    if (digit < 0)
        return;
    // With the skill on 3, pressing 3 again frees the slot and plays the cancel sound; pressing 5
    // moves the skill from 3 to 5 and plays the accept sound.
    PlayMenuSe(AssignShortcut(digit, skill->id) ? "se001" : "se002");
    ShowSkillText(menu, window, window->m_current);
}

int32_t DecideSkill(MenuManager*, GuiItem* row, intptr_t)
{
    // The id has to be in place before EndWithCommand finishes the menu.
    g_MenuCommand.skill = row->value;
    EndWithCommand(kMenuCommandSkill);
    return 1;
}

int32_t SkillCallback(GuiWindow* window, int32_t message, intptr_t param, void* userData)
{
    auto* menu = static_cast<MenuManager*>(userData);
    switch (message) {
    case GUIMSG_FOCUS:
        ShowSkillText(menu, window, param);
        return 0;
    case GUIMSG_FRAME:
        OnFrame(menu, window);
        return 0;
    case GUIMSG_DESTROY:
        ClearAreaMarks();
        return 0;
    default:
        return HandleChoice(menu, window, message, param, DecideSkill);
    }
}

} // namespace

GuiWindow* OpenSkillList(MenuManager* parent, int32_t row)
{
    const BtStatus& player = g_BtData.player;
    const int32_t count = player.GetSkillCount();
    auto* menu = new MenuManager(parent);
    // Opened from parent row 2, the list starts at grid row 9. With no skills one row is kept for
    // the caption.
    GuiWindow* list = menu->OpenWindow("技　　　　　消費", 8, row + 7, 9, std::max(1, count), SkillCallback, menu, 0);
    if (list == nullptr) {
        delete menu;
        return nullptr;
    }
    for (int32_t slot = 0; slot < count; ++slot) {
        const SKILLINFO* skill = g_BtData.FindSkillInfo(player.GetSkillId(slot));
        // Skipped slots make row and slot numbers differ, which is why rows carry the skill's id.
        if (skill == nullptr)
            continue;
        char text[96];
        FormatSkillRow(text, sizeof text, *skill);
        // A skill that cannot be used now keeps its id, so its text and area can still be looked
        // at.
        AddChoiceRow(list, text, skill->id, !player.CanUseSkill(slot));
    }
    if (count == 0)
        AddMenuRow(list, kMenuRowCaption, "何も覚えていません", kMenuGrey, kNoSkills);
    menu->CreateHelpBalloon(1, 23, 42, 4);
    list->SetFocus();
    return list;
}
