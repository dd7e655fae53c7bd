// Entering and leaving mode 0, and its picture: the game's last frame at
// half brightness behind the menus.
#pragma once

// Every system menu enters on construction and leaves on destruction; only
// the outermost pair saves and restores the game's state.
void EnterSystemMenuMode();
void LeaveSystemMenuMode();
// The draw of mode 0.
void DrawSystemMode();
