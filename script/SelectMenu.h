// The select menu of story scenes: a toolkit window of text items built by
// _select or item by item by _param. The player's choice goes to the script
// variables "Result" (the row, -1 cancelled) and "Code" (the item's value),
// which the script reads on its next run, and to the backlog as a record
// named "選択" (the item's text, or "キャンセル").
#pragma once

class GuiWindow;

// The open menu; null when none is.
GuiWindow* GetSelectWindow();

// Where the next menu is centred, as fractions of the screen; each new menu
// takes it and puts it back to the middle.
struct SelectMenuPos {
    float x = 0.5f;
    float y = 0.5f;
};
extern SelectMenuPos g_SelectMenuPos;

void _select(int id, bool cancel, const char* item0, const char* item1, const char* item2, const char* item3,
             const char* item4, const char* item5, const char* item6, const char* item7, const char* item8,
             const char* item9, const char* item10, const char* item11, const char* item12, const char* item13,
             const char* item14, const char* item15);
// Leading marks of the text: "!" makes the item current, "*" disables it,
// "+" centres it, "@" keeps it from being decided. An empty text closes the
// menu.
void _param(const char* text, int value, const char* help);

void _SetMenuPos(double x, double y);

// The town menus make their own window the current select window.
void SetSelectWindow(GuiWindow* window);
// Destroys the menu when it is still alive.
void CloseSelectWindow();
