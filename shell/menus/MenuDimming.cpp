#include "shell/menus/MenuDimming.h"

#include <algorithm>
#include <list>

#include "engine/gui/GuiWindow.h"

namespace {

std::list<DimRecord> g_menuDimList;           // menu windows, in order of registration
std::map<GuiWindow*, DimRecord> g_sleeping;   // the game's windows while mode 0 is up
GuiWindow* g_focusBefore = nullptr;           // the window that had the focus before mode 0

uint32_t HalfColor(uint32_t color)
{
    return (color & 0xFF000000) | ((color >> 1) & 0x007F7F7F);
}

} // namespace

void DimRecord::Dim()
{
    if (state != 0 || !GuiWindow::IsAlive(window))
        return;
    state = window->HasFlag(GUIWND_NOCURSOR) ? -1 : 1;
    window->m_flags |= GUIWND_NOCURSOR;
    for (int index = 0; index < window->GetItemCount(); ++index) {
        GuiItem* item = window->GetItem(index);
        colors[item] = item->color;
        item->color = HalfColor(item->color);
    }
}

void DimRecord::Undim()
{
    if (state != 0 && GuiWindow::IsAlive(window)) {
        if (state == 1)
            window->m_flags &= ~GUIWND_NOCURSOR;
        for (int index = 0; index < window->GetItemCount(); ++index) {
            GuiItem* item = window->GetItem(index);
            if (auto found = colors.find(item); found != colors.end())
                item->color = found->second;
        }
    }
    colors.clear();
    state = 0;
}

void RegisterDimWindow(GuiWindow* window)
{
    if (window == nullptr || !GuiWindow::IsAlive(window))
        return;
    if (std::none_of(g_menuDimList.begin(), g_menuDimList.end(),
                     [window](const DimRecord& record) { return record.window == window; }))
        g_menuDimList.push_back(DimRecord{window, 0, {}});
    RefreshDimming();
}

void UnregisterDimWindow(GuiWindow* window)
{
    for (auto record = g_menuDimList.begin(); record != g_menuDimList.end(); ++record) {
        if (record->window == window) {
            record->Undim();
            g_menuDimList.erase(record);
            break;
        }
    }
    RefreshDimming();
}

void RefreshDimming()
{
    GuiWindow* focused = GetFocusedGuiWindow();
    DimRecord* active = nullptr;
    auto dead = g_menuDimList.end();
    for (auto record = g_menuDimList.begin(); record != g_menuDimList.end(); ++record) {
        if (!GuiWindow::IsAlive(record->window)) {
            dead = record;
            continue;
        }
        if (record->window == focused && active == nullptr)
            active = &*record;
    }
    if (active == nullptr) {
        for (auto record = g_menuDimList.rbegin(); record != g_menuDimList.rend(); ++record)
            if (GuiWindow::IsAlive(record->window)) {
                active = &*record;
                break;
            }
    }
    for (DimRecord& record : g_menuDimList) {
        if (!GuiWindow::IsAlive(record.window))
            continue;
        // The game's sleeping windows stay as mode 0 left them.
        if (&record == active || g_sleeping.count(record.window) != 0)
            record.Undim();
        else
            record.Dim();
    }
    if (dead != g_menuDimList.end())
        g_menuDimList.erase(dead);
}

void SleepGameWindows()
{
    g_focusBefore = GetFocusedGuiWindow();
    g_sleeping.clear();
    for (auto window = GetWindowListBegin(); window != GetWindowListEnd(); ++window) {
        DimRecord& record = g_sleeping[*window];
        record.window = *window;
        record.Dim();
    }
}

void WakeGameWindows()
{
    g_menuDimList.clear();
    GuiWindow* focus = g_focusBefore;
    if (!GuiWindow::IsAlive(focus)) {
        focus = nullptr;
        for (auto window = GetWindowListBegin(); window != GetWindowListEnd() && focus == nullptr; ++window)
            if (g_sleeping.count(*window) != 0)
                focus = *window;
    }
    for (auto& [window, record] : g_sleeping)
        record.Undim();
    g_sleeping.clear();
    if (focus != nullptr)
        FocusGuiWindow(focus);
    g_focusBefore = nullptr;
}
