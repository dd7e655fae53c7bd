/*
 * Connects the dungeon's rescue interface to the shell's rescue exchange and maze counter by plain
 * forwarding.
 */
#include "shell/services/DungeonRescue.h"

#include <utility>

#include "dungeon/RescueServices.h"
#include "shell/MazeCounter.h"
#include "shell/RescueExchange.h"

namespace {

class ExchangeRescue final : public RescueServices {
public:
    // The leading :: picks the global function; without it the method would call itself without
    // end.
    bool QueryRescue(int id, RescueRecord* record) override { return ::QueryRescue(id, record); }
    bool SearchRescue(int stage, int floor, int boss, RescueRecord* record) override
    {
        return ::SearchRescue(stage, floor, boss, record);
    }
    void CountMazePlay() override { ::CountMazePlay(); }
    void CountMazePlayAsync(std::shared_ptr<CRITICAL_SECTION> section, int send) override
    {
        ::CountMazePlayAsync(std::move(section), send);
    }
    int WaitMazeCounterThreads(DWORD milliseconds) override { return ::WaitMazeCounterThreads(milliseconds); }
    bool IsMazeRequestError() override { return g_MazeRequestError; }
    void ClearMazeRequestError() override { g_MazeRequestError = false; }
};

} // namespace

void InstallDungeonRescue()
{
    // Static, because the dungeon is given only a pointer and uses it after this function has
    // returned.
    static ExchangeRescue rescue;
    SetRescueServices(&rescue);
}
