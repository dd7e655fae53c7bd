// Shows a window's menu from the in-memory model in a QMenuBar: greying and
// check marks are read each time a menu opens, after the window procedure
// had WM_INITMENUPOPUP; choosing an item posts WM_COMMAND.
#pragma once

#include <utility>
#include <vector>

#include "platform/win32/Types.h"

class QMenu;
class QMenuBar;

namespace platform::qt {

class MenuBarMirror {
public:
    MenuBarMirror(QMenuBar& bar, HWND window);

    // Follows GetMenu(window): hidden without a menu, rebuilt only when the
    // bar's entries changed.
    void Update();

private:
    void FillPopup(QMenu& menu, HMENU popup, int position);
    void OpenedTopLevel();
    void ClosedTopLevel();

    QMenuBar& m_bar;
    HWND m_window;
    std::vector<std::pair<HMENU, std::vector<char>>> m_shownEntries;
    HMENU m_shownMenu = nullptr;
    int m_openMenus = 0;
};

} // namespace platform::qt
