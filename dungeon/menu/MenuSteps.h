// Steps every field and town menu takes the same way: which decided row
// counts, ending a chain with a command, and closing a child on cancel.
#pragma once

#include <cstdint>

class GuiWindow;
class MenuManager;
struct GuiItem;

// The row a decide names, or null for a negative index, a row past the end
// or a refused row (nothing is played for those).
GuiItem* DecidedRow(GuiWindow* window, intptr_t row);
// The row a decide message chose, after "se001" and highlighting it; null
// for any other message and for a row that cannot be decided.
GuiItem* AcceptDecide(MenuManager* menu, GuiWindow* window, int32_t message, intptr_t param);
// What a menu does with a row it accepted: the callback's answer (1 when
// the menu was closed).
using RowDecision = int32_t (*)(MenuManager* menu, GuiItem* row, intptr_t index);
// A menu's cancel and decide: cancel closes it as CancelMenu does, an
// accepted row goes to `decide`; 0 for other messages and refused rows.
int32_t HandleChoice(MenuManager* menu, GuiWindow* window, int32_t message, intptr_t param, RowDecision decide);
// Leaves the command for the player's turn and closes every menu.
void EndWithCommand(int32_t command);
// "se002", the parent gets its row colour and the focus back, the menu goes.
void CancelMenu(MenuManager* menu);
// A row of the given flags, text, colour and value.
void AddMenuRow(GuiWindow* list, int32_t flags, const char* text, uint32_t colour, int32_t value);
// An ordinary white row, or a grey refused one.
void AddChoiceRow(GuiWindow* list, const char* text, int32_t value, bool refused);
