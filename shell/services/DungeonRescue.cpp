#include "shell/services/DungeonRescue.h"

#include "dungeon/RescueServices.h"
#include "shell/RescueExchange.h"

namespace {

class ExchangeRescue final : public RescueServices {
public:
    bool QueryRescue(int id, RescueRecord* record) override { return ::QueryRescue(id, record); }
    bool SearchRescue(int stage, int floor, int boss, RescueRecord* record) override
    {
        return ::SearchRescue(stage, floor, boss, record);
    }
};

} // namespace

void InstallDungeonRescue()
{
    static ExchangeRescue rescue;
    SetRescueServices(&rescue);
}
