// What the shell uses of the dungeon play (top-level mode 4).
#pragma once

#include "platform/win32/Types.h"

class DungeonServices {
public:
    virtual ~DungeonServices() = default;

    virtual void UpdateBattleMode(double step) = 0;
    virtual void DrawBattleMode() = 0;
    // False when the dungeon consumed the message.
    virtual bool BattleWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

DungeonServices& GetDungeonServices();
void SetDungeonServices(DungeonServices* services);
