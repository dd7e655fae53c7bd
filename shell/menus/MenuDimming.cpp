/*
 * Keeps one menu window bright and dims the others by halving their item colours and setting
 * GUIWND_NOCURSOR. Every change of the menu list ends in RefreshDimming, which chooses the bright
 * window afresh, except that WakeGameWindows just empties the list. The game's windows are held in
 * a second list between SleepGameWindows and WakeGameWindows, and RefreshDimming does not dim them
 * again. Records hold window references that turn null when the window is gone.
 */
#include "shell/menus/MenuDimming.h"

#include <algorithm>
#include <list>
#include <vector>

namespace {

std::list<DimRecord> g_menuDimList; // menu windows, in order of registration
std::vector<DimRecord> g_sleeping;  // the game's windows while mode 0 is up
GuiWindowRef g_focusBefore;         // the window that had the focus before mode 0

uint32_t HalfColor(uint32_t color)
{
    // The mask drops the bit each channel receives from its neighbour in the shift; alpha is kept.
    // 0xFF7FF4FF becomes 0xFF3F7A7F.
    return (color & 0xFF000000) | ((color >> 1) & 0x007F7F7F);
}

bool IsSleeping(const GuiWindow* window)
{
    return std::any_of(g_sleeping.begin(), g_sleeping.end(),
                       [window](const DimRecord& record) { return record.window.Get() == window; });
}

} // namespace

void DimRecord::Dim()
{
    GuiWindow* live = window.Get();
    // A second Dim would store the halved colours as the former ones and halve them again.
    if (state != 0 || live == nullptr)
        return;
    // Read before the flag is set: -1 tells Undim that the window had the flag already and must
    // keep it.
    state = live->HasFlag(GUIWND_NOCURSOR) ? -1 : 1;
    live->m_flags |= GUIWND_NOCURSOR;
    for (int index = 0; index < live->GetItemCount(); ++index) {
        GuiItem* item = live->GetItem(index);
        colors[item] = item->color;
        item->color = HalfColor(item->color);
    }
}

void DimRecord::Undim()
{
    GuiWindow* live = window.Get();
    if (state != 0 && live != nullptr) {
        if (state == 1)
            live->m_flags &= ~GUIWND_NOCURSOR;
        for (int index = 0; index < live->GetItemCount(); ++index) {
            GuiItem* item = live->GetItem(index);
            // Items added since Dim have no stored colour and keep their own.
            if (auto found = colors.find(item); found != colors.end())
                item->color = found->second;
        }
    }
    colors.clear();
    state = 0;
}

void RegisterDimWindow(GuiWindow* window)
{
    const GuiWindowRef ref(window);
    if (!GuiWindow::IsAlive(ref))
        return;
    if (std::none_of(g_menuDimList.begin(), g_menuDimList.end(),
                     [window](const DimRecord& record) { return record.window.Get() == window; }))
        g_menuDimList.push_back(DimRecord{ref, 0, {}});
    RefreshDimming();
}

void UnregisterDimWindow(GuiWindow* window)
{
    for (auto record = g_menuDimList.begin(); record != g_menuDimList.end(); ++record) {
        if (record->window.Get() == window) {
            // The record holds the only copy of the former colours, so they go back before it is
            // erased.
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
        GuiWindow* live = record->window.Get();
        if (live == nullptr) {
            dead = record;
            continue;
        }
        if (live == focused && active == nullptr)
            active = &*record;
    }
    // With the focus on no registered window, the latest registered one still alive is used.
    if (active == nullptr) {
        for (auto record = g_menuDimList.rbegin(); record != g_menuDimList.rend(); ++record)
            if (GuiWindow::IsAlive(record->window)) {
                active = &*record;
                break;
            }
    }
    for (DimRecord& record : g_menuDimList) {
        GuiWindow* live = record.window.Get();
        if (live == nullptr)
            continue;
        // The game's sleeping windows stay as mode 0 left them.
        if (&record == active || IsSleeping(live))
            record.Undim();
        else
            record.Dim();
    }
    if (dead != g_menuDimList.end())
        g_menuDimList.erase(dead);
}

void SleepGameWindows()
{
    g_focusBefore = GuiWindowRef(GetFocusedGuiWindow());
    // Clearing drops stored colours without restoring them, so each call needs its WakeGameWindows
    // before the next.
    g_sleeping.clear();
    for (auto window = GetWindowListBegin(); window != GetWindowListEnd(); ++window) {
        // The reference is used only within this pass: the next emplace_back may move the records.
        DimRecord& record = g_sleeping.emplace_back();
        record.window = GuiWindowRef(*window);
        record.Dim();
    }
}

void WakeGameWindows()
{
    g_menuDimList.clear();
    GuiWindow* focus = g_focusBefore.Get();
    // The former focus is gone or there was none: the first listed window that slept takes it.
    // This search needs g_sleeping, so it comes before the clear.
    if (focus == nullptr) {
        for (auto window = GetWindowListBegin(); window != GetWindowListEnd() && focus == nullptr; ++window)
            if (IsSleeping(*window))
                focus = *window;
    }
    for (DimRecord& record : g_sleeping)
        record.Undim();
    g_sleeping.clear();
    if (focus != nullptr)
        FocusGuiWindow(focus);
    g_focusBefore = GuiWindowRef();
}
