// The system menus as the code below the shell sees them.
#include "core/SystemMenuServices.h"
#include "shell/menus/SaveLoadMenu.h"
#include "shell/menus/SysMainMenu.h"
#include "shell/menus/SystemMenu.h"

namespace {

// The leading :: is needed: without it the name would find the member itself and the call would
// recurse without end.
class ShellSystemMenus final : public SystemMenuServices {
public:
    bool IsSystemMenuOpen() override { return ::IsSystemMenuOpen(); }
    bool CanOpenSystemMenu() override { return ::CanOpenSystemMenu(); }
    bool OpenSystemMainMenu() override { return ::OpenSystemMainMenu(); }
    bool CloseSystemMainMenu() override { return ::CloseSystemMainMenu(); }
    void CloseAllSystemMenus() override { ::CloseAllSystemMenus(); }
    void CloseScriptSaveLoadScreens() override
    {
        CloseSaveMenuSP();
        CloseLoadMenuSP();
    }
};

} // namespace

void InstallSystemMenuServices()
{
    // Static, so that the address handed on stays valid after this function returns.
    static ShellSystemMenus menus;
    SetSystemMenuServices(&menus);
}
