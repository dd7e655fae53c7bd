// Shows a window's menu from the in-memory model in a QMenuBar: greying and
// check marks are read each time a menu opens, after the window procedure
// had WM_INITMENUPOPUP; choosing an item posts WM_COMMAND. The first menu
// opened posts WM_ENTERMENULOOP, the last one closed WM_EXITMENULOOP: the
// keys start afresh then (a menu takes the releases of the keys that opened
// it) and the window is told, so that it takes the keyboard back.
#pragma once

#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "platform/win32/Types.h"

class QMenu;
class QMenuBar;

namespace platform::qt {

class MenuBarMirror {
public:
    MenuBarMirror(QMenuBar& bar, HWND window, std::function<void()> allClosed);

    // Follows GetMenu(window): hidden without a menu, rebuilt only when the
    // bar's entries changed.
    void Update();
    // Ends the menu loop when no menu is shown any more, however the menus
    // went away: the game's frames stop while it lasts.
    void SettleClosedMenus();

private:
    void FillPopup(QMenu& menu, HMENU popup, int position);
    void OpenedTopLevel(QMenu* menu);
    void ClosedTopLevel(QMenu* menu);
    void EndMenuLoop();

    QMenuBar& m_bar;
    HWND m_window;
    std::vector<std::pair<HMENU, std::vector<char>>> m_shownEntries;
    HMENU m_shownMenu = nullptr;
    std::set<QMenu*> m_openMenus;
    std::function<void()> m_allClosed;
};

} // namespace platform::qt
