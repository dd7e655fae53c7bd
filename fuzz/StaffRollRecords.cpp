// Feeds bytes to the staff-roll record reader and lays out what it accepts
// (no device: fonts and pictures fail to load, as on a damaged install).
// Every line must be placed at a time that is a number.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/system/Log.h"
#include "shell/staffroll/StaffRoll.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_LogEnabled = 0;
    std::vector<StaffRollRecord> records;
    if (!ParseStaffRollRecords(data, size, &records))
        return 0;
    CStaffRoll roll;
    for (double& height : roll.lineHeights)
        height = 20.0;
    roll.Layout(records);
    for (const StaffLine& line : roll.pendingLines)
        if (std::isnan(line.start) || std::isnan(line.end))
            std::abort();
    roll.clock.Advance(1.0, false, 0);
    roll.Draw();
    return 0;
}
