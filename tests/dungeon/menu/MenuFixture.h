// Menu tests: the window toolkit with a fake host, the party's small game
// database, the layout at a chosen scale and the menu sounds recorded.
#pragma once

#include <string>
#include <vector>

#include "tests/dungeon/hud/RecordingOverlaySink.h"
#include "tests/gamedata/PartyFixture.h"
#include "tests/support/GuiFixture.h"

class MenuFixture : public PartyFixture, protected GuiTestBench {
protected:
    void SetUp() override;
    void TearDown() override;

    // The texts of a window's rows.
    static std::vector<std::string> Rows(const GuiWindow* window);

    LayoutScope layout;
    std::vector<std::string> sounds;
};
