// One menu of a dungeon or town menu chain: a list window, an optional
// title window behind it, an optional help balloon, a picture per row and
// the three characters' equipment marks. A menu opened from a row of
// another keeps that one as its parent and hands the focus back on closing.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "engine/gui/GuiWindow.h"

class D3DTexture;
class GuiBalloon;

// Row flags and colours the menus pass to the toolkit.
constexpr int32_t kMenuRowRefused = 0x1; // drawn grey; no decide handler takes it
constexpr int32_t kMenuRowTitle = 0x2;
constexpr int32_t kMenuRowCaption = 10;   // skipped by the cursor
// A message box's text: decided or cancelled to dismiss it (the toolkit
// decides no row the cursor skips, so the skip bit stays off).
constexpr int32_t kMenuRowMessage = kMenuRowRefused | kMenuRowTitle;
constexpr uint32_t kMenuWhite = 0xFFFFFFFF;
constexpr uint32_t kMenuGrey = 0xFFA0A0A0;
constexpr uint32_t kMenuTitleGreen = 0xFF80FF80;
constexpr uint32_t kMenuEquippedYellow = 0xFFFFFF00;
constexpr uint32_t kMenuCursedRed = 0xFFFF0000;
constexpr uint32_t kMenuHighlight = 0xFF00FFFF;

class MenuManager {
public:
    // Joins g_MenuManagers at the back.
    explicit MenuManager(MenuManager* parent);
    // Releases the pictures, destroys both windows (their callbacks get
    // GUIMSG_DESTROY first), deletes the balloon and leaves g_MenuManagers
    // and any side-window pointer that names it.
    ~MenuManager();
    MenuManager(const MenuManager&) = delete;
    MenuManager& operator=(const MenuManager&) = delete;

    // The list window at grid (column, row), `width` columns by `rows` rows,
    // or with a title a title window there and the list under it; null when
    // a window cannot be made. A child's windows are modal.
    GuiWindow* OpenWindow(const char* title, int32_t column, int32_t row, int32_t width, int32_t rows,
                          GuiCallback callback, void* userData, uint32_t flags);
    // The highlighted row gets its colour back and the list the focus.
    void Restore();
    // The windows while they live, else null.
    GuiWindow* GetListWindow() const { return windows[0].Get(); }
    GuiWindow* GetTitleWindow() const { return windows[1].Get(); }
    // A row's picture (null path: none); false when it cannot be loaded.
    bool AddIcon(const char* path);
    D3DTexture* GetIcon(int32_t row) const;
    // "battle\kaede_s", "battle\tsubaki_s", "battle\chiaki_s" afresh; false when one fails.
    bool LoadMarks();
    // A balloon at grid (column, row) sized for `lines` lines.
    void CreateHelpBalloon(int32_t column, int32_t row, int32_t width, int32_t lines);
    void SetHelpText(const char* text);
    // The first row whose value is `value` gets the text.
    void SetRowText(int32_t value, const char* text);
    // Remembers the row and its colour, then colours it as highlighted.
    void HighlightRow(GuiItem* row);

    MenuManager* parent;
    // [0] the list, [1] the title or none. Kept across frames, and the
    // windows may go without the menu: references, never addresses.
    GuiWindowRef windows[2];
    GuiBalloon* balloon = nullptr;
    GuiItem* highlightItem = nullptr;
    uint32_t highlightSavedColour = 0;
    std::vector<D3DTexture*> icons;
    D3DTexture* marks[3] = {}; // races 10, 20, 30
    int32_t kind = 0;
};

using MenuManagerList = std::list<MenuManager*>;
extern MenuManagerList g_MenuManagers; // in construction order
