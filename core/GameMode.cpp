#include "core/GameMode.h"

#include <array>

#include "core/NotBuilt.h"

int g_GameMode = MODE_NONE;

namespace {

// The names a stand-in row reports: the functions the owning part provides.
// The system menus update through their own gate, not through the row.
struct StandInNames {
    const char* update;
    const char* draw;
};
constexpr std::array<StandInNames, MODE_BATTLE + 1> kStandInNames{{
    {nullptr, "DrawSystemMode"},
    {"AdvUpdate", "AdvDraw"},
    {"UpdateTitle", "DrawTitle"},
    {"UpdateStaffRoll", "DrawStaffRoll"},
    {"UpdateBattleMode", "DrawBattleMode"},
}};

GameModeRow StandInRow(const StandInNames& names)
{
    return {[name = names.update](double) {
                if (name != nullptr)
                    LogNotBuilt(name);
            },
            [name = names.draw] { LogNotBuilt(name); },
            [](HWND, UINT, WPARAM, LPARAM) { return true; }};
}

std::array<GameModeRow, MODE_BATTLE + 1> StandInRows()
{
    std::array<GameModeRow, MODE_BATTLE + 1> rows;
    for (size_t mode = 0; mode < rows.size(); ++mode)
        rows[mode] = StandInRow(kStandInNames[mode]);
    return rows;
}

std::array<GameModeRow, MODE_BATTLE + 1> g_rows = StandInRows();

bool HasRow(int mode) { return mode >= 0 && mode < static_cast<int>(g_rows.size()); }

} // namespace

void InstallGameMode(int mode, GameModeRow row)
{
    if (!HasRow(mode))
        return;
    const GameModeRow standIn = StandInRow(kStandInNames[mode]);
    g_rows[mode] = {row.update ? std::move(row.update) : standIn.update, row.draw ? std::move(row.draw) : standIn.draw,
                    row.windowHook ? std::move(row.windowHook) : standIn.windowHook};
}

void ResetGameModes() { g_rows = StandInRows(); }

const GameModeRow& GameModeRowOf(int mode)
{
    static const GameModeRow kNothing{[](double) {}, [] {}, [](HWND, UINT, WPARAM, LPARAM) { return true; }};
    return HasRow(mode) ? g_rows[mode] : kNothing;
}
