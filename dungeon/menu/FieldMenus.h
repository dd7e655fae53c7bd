// The menus the dungeon's turn loop opens on the field.
#pragma once

#include <string>
#include <vector>

class MenuManager;

// The main command menu of the floor.
void OpenCommandMenu();
// The shortcut menu for a digit key; null when it does not open.
MenuManager* OpenShortcutMenu(int digit);
// The message log window with these lines; false when it does not open.
bool OpenLogWindow(const std::vector<std::string>& lines);
