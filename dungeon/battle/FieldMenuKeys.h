// The keys of the player's turn that open the floor's menus and switch the
// field's overlays.
#pragma once

class CBtScene;

// Opens the command menu, the message history or the shortcut menu when
// its key was pressed; true when one opened.
bool OpenMenuOnKey(CBtScene& scene);
// Home, End, mouse button 4 or pad button 6 cycle the minimap and panels:
// off, shown, shown large, off.
void CycleOverlaysOnKey(CBtScene& scene);
