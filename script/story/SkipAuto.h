// Skip and auto-advance: the switches of the window buttons, the menu and
// the keys, and whether each may be switched now.
#pragma once

void ToggleSkipMode();
void ToggleAutoMode();
// Skip off, the buttons and the indicator refreshed.
void StopSkipMode();
// Both off, as any advance or hide by the player does.
void StopSkipAndAuto();
bool CanToggleSkipMode();
bool CanToggleAutoMode();
bool CanOpenBacklog();
