// What the dungeon asks of the rescue exchange, which lives in the shell
// above it: the shell installs the implementation at start-up. Until then
// the stand-in knows no rescue request, as an offline game does.
#pragma once

#include "core/RescueRecord.h"

class RescueServices {
public:
    virtual ~RescueServices() = default;

    // The request with that id; false when there is none or the service
    // cannot be reached.
    virtual bool QueryRescue(int id, RescueRecord* record) = 0;
    // A request left on a floor of a stage (boss 2 on boss floors, else 1);
    // false when there is none.
    virtual bool SearchRescue(int stage, int floor, int boss, RescueRecord* record) = 0;
};

RescueServices& GetRescueServices();
// Null goes back to the stand-in.
void SetRescueServices(RescueServices* services);
