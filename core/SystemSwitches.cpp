#include "core/SystemSwitches.h"

// A story reset turns the three menu switches on; they start that way.
int g_SystemLoadSwitch = 1;
int g_SystemSaveSwitch = 1;
int g_SystemTitleSwitch = 1;
int g_SystemMenuLocked = 0;
