// The switches of the system menus that scripts set (`_SetSystemFlag`):
// whether the main menu offers loading, saving and returning to the title,
// and whether no system menu may open at all (also set at shutdown).
#pragma once

extern int g_SystemLoadSwitch;
extern int g_SystemSaveSwitch;
extern int g_SystemTitleSwitch;
extern int g_SystemMenuLocked;
