// What the code below the shell (story scenes, dungeon) uses of the system
// menus. The shell installs them at start-up; until then a stand-in answers
// that no menu is open and opens none.
#pragma once

class SystemMenuServices {
public:
    virtual ~SystemMenuServices() = default;

    // A system menu is open, or the scripts' load screen is.
    virtual bool IsSystemMenuOpen() = 0;
    virtual bool CanOpenSystemMenu() = 0;
    virtual bool OpenSystemMainMenu() = 0;
    virtual bool CloseSystemMainMenu() = 0;
    // Every system menu, newest first (a story reset).
    virtual void CloseAllSystemMenus() = 0;
    // The scripts' load and save screens (a story reset).
    virtual void CloseScriptSaveLoadScreens() = 0;
};

SystemMenuServices& GetSystemMenuServices();
// Null goes back to the stand-in.
void SetSystemMenuServices(SystemMenuServices* services);
