#include <cstdio>

#include "dungeon/menu/FieldMenus.h"
#include "dungeon/menu/MenuManager.h"
#include "dungeon/menu/MenuSteps.h"
#include "dungeon/menu/MenuWindows.h"

namespace {

int32_t LogCallback(GuiWindow*, int32_t message, intptr_t, void* userData)
{
    if (message != GUIMSG_CANCEL)
        return 0;
    PlayMenuSe("se002");
    delete static_cast<MenuManager*>(userData);
    // The focus goes back to the newest menu still open.
    if (!g_MenuManagers.empty())
        FocusGuiWindow(g_MenuManagers.back()->GetListWindow());
    return 1;
}

} // namespace

bool OpenLogWindow(const std::vector<std::string>& lines)
{
    CloseMenuLogWindow();
    auto* menu = new MenuManager(nullptr);
    g_MenuLogWindow = menu;
    char title[32];
    std::snprintf(title, sizeof title, "ログ %d", static_cast<int>(lines.size()));
    GuiWindow* list = menu->OpenWindow(title, 4, 4, 36, 22, LogCallback, menu, 0);
    if (list == nullptr) {
        CloseMenuLogWindow();
        return false;
    }
    for (size_t i = 0; i < lines.size(); ++i)
        AddMenuRow(list, kMenuRowTitle, lines[i].c_str(), kMenuWhite, static_cast<int32_t>(i));
    if (!lines.empty())
        list->SetCursor(static_cast<int>(lines.size()) - 1);
    list->SetFocus();
    return true;
}
