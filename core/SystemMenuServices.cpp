// The stand-in until the shell installs its system menus.
#include "core/SystemMenuServices.h"

#include "engine/system/ServiceSlot.h"
#include "core/NotBuilt.h"

namespace {

class NotBuiltSystemMenus final : public SystemMenuServices {
public:
    bool IsSystemMenuOpen() override { return false; }
    bool CanOpenSystemMenu() override { return false; }
    bool OpenSystemMainMenu() override
    {
        LogNotBuilt("OpenSystemMainMenu");
        // False means that no menu was opened, in line with CanOpenSystemMenu.
        return false;
    }
    bool CloseSystemMainMenu() override { return false; }
    void CloseAllSystemMenus() override {}
    void CloseScriptSaveLoadScreens() override {}
};

// Reached from outside only through the two functions below.
ServiceSlot<SystemMenuServices, NotBuiltSystemMenus> g_systemMenus;

} // namespace

SystemMenuServices& GetSystemMenuServices() { return g_systemMenus.Get(); }
void SetSystemMenuServices(SystemMenuServices* services) { g_systemMenus.Set(services); }
