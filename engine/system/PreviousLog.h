// The last run's log. Each run's log start (LogStartFile) keeps the log it
// replaces as "Tamaro.log.1", in place of the one before it, so the log of a
// run that crashed is still there when the player is asked about it.
#pragma once

#include <string>

constexpr const char kPreviousLogSuffix[] = ".1";

// The Linux path (UTF-8) of "Tamaro.log.1"; empty before the path table is
// installed.
std::string PreviousLogPath();
