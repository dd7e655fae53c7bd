// Dimming of toolkit windows while the system menus are up: only the menu
// window in use shows at full colour and takes input; older menu windows and
// the game's own windows stay visible at half brightness.
#pragma once

#include <cstdint>
#include <map>

#include "engine/gui/GuiWindow.h"

// One dimmed (or undimmed) window with its items' former colours. A window
// destroyed meanwhile is left alone, whatever is built where it was.
struct DimRecord {
    GuiWindowRef window;
    int state = 0; // 0 not dimmed; 1 dimmed by us; -1 dimmed, it had no input before
    std::map<GuiItem*, uint32_t> colors;

    void Dim();
    void Undim();
};

void RegisterDimWindow(GuiWindow* window);
void UnregisterDimWindow(GuiWindow* window);
void RefreshDimming();
// Mode 0 begins and ends: the game's windows sleep dimmed, menu windows
// registered since are forgotten.
void SleepGameWindows();
void WakeGameWindows();
