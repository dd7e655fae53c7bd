// Where the online services send their requests: the information server
// (login, rescue, maze counter, screenshots) and the update server. Both
// are text values of the settings key "main", "InfoServer" and
// "UpdateServer"; without them no request is made.
#pragma once

#include <string>

std::string GetInfoServerUrl();
std::string GetUpdateServerUrl();
