/*
 * Sets up the GUI test environment around each menu test, records the menu sounds played and reads
 * a window's rows as text.
 */
#include "tests/dungeon/menu/MenuFixture.h"

#include "core/MenuSound.h"
#include "dungeon/menu/MenuWindows.h"

void MenuFixture::SetUp()
{
    BeginGuiTest();
    // The player captures this, so TearDown has to remove it before the fixture is destroyed.
    SetMenuSoundPlayer([this](const char* name) { sounds.emplace_back(name); });
}

void MenuFixture::TearDown()
{
    // Menus are closed while the GUI environment is still up.
    CloseAllMenus();
    CloseMenuLogWindow();
    SetMenuSoundPlayer(nullptr);
    EndGuiTest();
}

std::vector<std::string> MenuFixture::Rows(const GuiWindow* window)
{
    std::vector<std::string> out;
    for (int i = 0; i < window->GetItemCount(); ++i)
        out.emplace_back(window->GetItem(i)->text);
    return out;
}
