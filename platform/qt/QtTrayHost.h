// Tray icons as QSystemTrayIcon, and pop-up menus as QMenu at the pointer.
// Where the desktop has no notification area, adding an icon fails.
#pragma once

namespace platform::qt {

// Installed by the screen's start, removed by its stop.
void InstallTrayHost();
void RemoveTrayHost();

} // namespace platform::qt
